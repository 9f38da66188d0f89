/*
 * Stands in for the program's UI services while pictures are taken. Every message, question,
 * picker or dialog it is asked to show is opened offscreen and saved as a PNG with a caption
 * strip. The window is then hidden and answered with a fixed reply: No, Cancel, the last button,
 * Rejected or no choice, so the run goes on without a user. A name set ahead of time is used for
 * the next picture, otherwise a prefix plus a running counter. File-open requests are answered
 * from a queue in order.
 */
#include "shots/shot_ui_services.h"

#include <utility>

#include <QApplication>
#include <QDialog>
#include <QMessageBox>
#include <QPainter>
#include <QPixmap>

#include "ui/graphics/c_battle_palettes.h"
#include "ui/graphics/c_nes_color.h"

namespace talvek::shots {

ShotUiServices::ShotUiServices(std::filesystem::path directory) : directory_(std::move(directory)) {}

QString ShotUiServices::takeName(const QString &fallback)
{
    // With no name set, "message_" gives "message_1"; the counter is shared by all prefixes, so
    // "question_2" may follow. A set name serves one picture only.
    QString name = nextName_.isEmpty() ? fallback + QString::number(++counter_) : nextName_;
    nextName_.clear();
    return name;
}

void ShotUiServices::save(QWidget &window, const QString &name)
{
    window.show();
    window.adjustSize();
    // The window is shown and sized, and pending events run, so that the layout is settled before
    // grab().
    QApplication::processEvents();
    const QPixmap content = window.grab();
    // Offscreen windows have no title bar: draw the caption above the content.
    const int strip = window.fontMetrics().height() + 10;
    QPixmap framed(content.width(), content.height() + strip);
    framed.fill(QColor(0x3A, 0x4A, 0x6A));
    QPainter painter(&framed);
    painter.setPen(Qt::white);
    painter.drawText(QRect(8, 0, content.width() - 16, strip), Qt::AlignVCenter | Qt::AlignLeft, window.windowTitle());
    painter.drawPixmap(0, strip, content);
    painter.end();
    // Pictures go into the directory as NAME.png; a repeated name overwrites the earlier file.
    framed.save(QString::fromStdString((directory_ / (name.toStdString() + ".png")).string()));
    window.hide();
}

void ShotUiServices::showMessage(QWidget *parent, const QString &text, const QString &caption)
{
    QMessageBox box(QMessageBox::NoIcon, caption.isEmpty() ? applicationTitle() : caption, text, QMessageBox::Ok,
                    parent);
    save(box, takeName(QStringLiteral("message_")));
}

std::optional<QString> ShotUiServices::chooseRomToOpen(QWidget *)
{
    // An empty queue answers like a cancelled file dialog.
    if (openAnswers_.empty())
        return std::nullopt;
    QString path = openAnswers_.front();
    openAnswers_.pop();
    return path;
}

bool ShotUiServices::askYesNo(QWidget *parent, const QString &text, const QString &caption)
{
    QMessageBox box(QMessageBox::Question, caption.isEmpty() ? applicationTitle() : caption, text,
                    QMessageBox::Yes | QMessageBox::No, parent);
    save(box, takeName(QStringLiteral("question_")));
    // The caller always gets No.
    return false;
}

UiServices::Answer ShotUiServices::askYesNoCancel(QWidget *parent, const QString &text, const QString &caption)
{
    QMessageBox box(QMessageBox::Question, caption.isEmpty() ? applicationTitle() : caption, text,
                    QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, parent);
    save(box, takeName(QStringLiteral("question_")));
    return Answer::Cancel;
}

int ShotUiServices::askChoice(QWidget *parent, const QString &text, const QStringList &buttons)
{
    QMessageBox box(QMessageBox::Question, applicationTitle(), text, QMessageBox::NoButton, parent);
    for (const QString &button : buttons)
        box.addButton(button, QMessageBox::ActionRole);
    save(box, takeName(QStringLiteral("question_")));
    // The last button's index is always chosen; with no buttons this is -1.
    return static_cast<int>(buttons.size()) - 1;
}

UiServices::Answer ShotUiServices::askSaveDiscardCancel(QWidget *parent, const QString &text)
{
    QMessageBox box(QMessageBox::Question, applicationTitle(), text,
                    QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel, parent);
    box.setDefaultButton(QMessageBox::Save);
    save(box, takeName(QStringLiteral("question_")));
    return Answer::Cancel;
}

int ShotUiServices::runDialog(QDialog &dialog)
{
    // A pending dialog name takes precedence over setNextName's name and over the counter.
    if (!nextDialogName_.isEmpty()) {
        if (prepareNextDialog_)
            std::exchange(prepareNextDialog_, {})(dialog);
        save(dialog, nextDialogName_);
        nextDialogName_.clear();
        // Rejected tells the caller the dialog was cancelled.
        return QDialog::Rejected;
    }
    save(dialog, takeName(QStringLiteral("dialog_")));
    return QDialog::Rejected;
}

std::optional<int> ShotUiServices::pickNesColor(QWidget *parent, const NesPalette &palette, int startColor)
{
    CNESColor picker(palette, startColor, parent);
    save(picker, takeName(QStringLiteral("nes_colors_")));
    // The colour picker is captured but no colour is returned, as if cancelled.
    return std::nullopt;
}

std::optional<int> ShotUiServices::pickBattlePalette(QWidget *parent, const RomImage &image, const NesPalette &palette,
                                                     int originalPalette)
{
    CBattlePalettes chooser(image, palette, originalPalette, parent);
    save(chooser, takeName(QStringLiteral("battle_palettes_")));
    return std::nullopt;
}

} // namespace talvek::shots
