#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include <QObject>
#include <QString>

class QAction;
class QWidget;

namespace talvek {

class Session;
class UiServices;

// File > "Create IPS patch...", "Create BPS patch...", "Apply patch..." and "Check patches...": patches from the image
// as it was opened to the image as it is now, and patches applied to the image in memory (a save writes them).
class PatchController : public QObject {
    Q_OBJECT
public:
    PatchController(Session &session, UiServices &services, QWidget *window);

    // The image was opened: patches are made against it from now on.
    void imageOpened();
    void updateActions();

    void createPatch();
    void createBpsPatch();
    // An IPS or BPS patch (told apart by its header) into the image; File > Save or the next Save of any
    // editor writes it.
    void applyPatch();

    [[nodiscard]] QAction *createPatchAction() const { return createPatchAction_; }
    [[nodiscard]] QAction *createBpsPatchAction() const { return createBpsPatchAction_; }
    [[nodiscard]] QAction *applyPatchAction() const { return applyPatchAction_; }
    [[nodiscard]] QAction *checkPatchesAction() const { return checkPatchesAction_; }

    // "Check patches...": what each chosen patch would change in the image as it is, and where two change the
    // same place, in a window.
    void checkPatches();

signals:
    // A patch was applied: the image may have changed its size and class.
    void imageReplaced();

private:
    // Asks where to write a patch, makes it and writes it, reporting the outcome.
    void writePatch(const QString &caption, const QString &filter, const QString &extension,
                    const std::function<std::vector<std::uint8_t>()> &makePatch);
    void adoptPatchedImage(std::vector<std::uint8_t> applied);

    Session &session_;
    UiServices &services_;
    QWidget *window_;
    std::vector<std::uint8_t> openedBytes_;
    QAction *createPatchAction_;
    QAction *createBpsPatchAction_;
    QAction *applyPatchAction_;
    QAction *checkPatchesAction_;
};

} // namespace talvek
