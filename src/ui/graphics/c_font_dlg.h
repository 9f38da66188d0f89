#pragma once

#include <memory>

#include <QDialog>

#include "ui/common/editor_context.h"

namespace Ui {
class CFontDlg;
}

namespace talvek {

// "Font Editor": shows the 146 font tiles; Save only shows a message.
class CFontDlg : public QDialog {
    Q_OBJECT
public:
    explicit CFontDlg(const EditorContext &context, QWidget *parent = nullptr);
    ~CFontDlg() override;

private:
    std::unique_ptr<Ui::CFontDlg> ui;
    EditorContext context_;
};

// What both viewers' Save buttons say: they draw nothing themselves, so nothing is saved here.
inline constexpr char kViewerSaveMessage[] =
    "This window shows the tiles; it does not change the ROM, so there is nothing to save here.\n\n"
    "To change the tiles, use Export PNG..., paint the picture in a pixel editor and bring it back with "
    "Import PNG..., which writes the tiles and saves the ROM.";
inline constexpr char kPictureFailedMessage[] = "The picture could not be created.";

} // namespace talvek
