/*
 * Stands in for the application's UI services in tests. Each prompt method appends a tag to
 * events, records any text it was given, then pops the front of its own answer queue. An empty
 * queue gives a fixed fallback instead of opening a window: no file, false, Cancel, the last
 * button, Discard or a rejected dialog. Tests fill the public queues before triggering an action
 * and inspect the recorded vectors afterwards. chooseFileToOpen and chooseFileToSave share
 * fileAnswers in call order.
 */
#pragma once

#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <QDialog>

#include "ui/common/ui_services.h"

namespace talvek::test {

// Records every message and question and answers from a script, so no test blocks on a window.
class ScriptedUiServices : public UiServices {
public:
    // Text of a message or question and its caption, which is the application title when none was
    // passed.
    struct Message {
        std::string text;
        std::string caption;
    };

    void showMessage(QWidget *, const QString &text, const QString &caption = {}) override
    {
        events.push_back("message");
        messages.push_back({text.toStdString(), (caption.isEmpty() ? applicationTitle() : caption).toStdString()});
    }

    std::optional<QString> chooseRomToOpen(QWidget *) override
    {
        events.push_back("open");
        if (openAnswers.empty())
            return std::nullopt;
        auto answer = openAnswers.front();
        openAnswers.pop_front();
        return answer;
    }

    std::optional<QString> chooseFileToOpen(QWidget *, const QString &caption, const QString &) override
    {
        events.push_back("open file " + caption.toStdString());
        return takeFile();
    }
    QStringList chooseFilesToOpen(QWidget *parent, const QString &caption, const QString &filter) override
    {
        if (filesAnswers.empty())
            return UiServices::chooseFilesToOpen(parent, caption, filter);
        events.push_back("open files " + caption.toStdString());
        QStringList answer = filesAnswers.front();
        filesAnswers.pop_front();
        return answer;
    }
    std::optional<QString> chooseFileToSave(QWidget *, const QString &caption, const QString &,
                                            const QString &suggestedPath) override
    {
        events.push_back("save file " + caption.toStdString());
        // Recorded so tests can check the name the save chooser offered, whatever the answer.
        suggestedPaths.push_back(suggestedPath);
        return takeFile();
    }

    bool askYesNo(QWidget *, const QString &text, const QString &caption = {}) override
    {
        events.push_back("question");
        questions.push_back({text.toStdString(), (caption.isEmpty() ? applicationTitle() : caption).toStdString()});
        // An unscripted yes/no reads as No.
        if (yesNoAnswers.empty())
            return false;
        const bool answer = yesNoAnswers.front();
        yesNoAnswers.pop_front();
        return answer;
    }

    // Records the question like askYesNo; answers with choiceAnswers, else the last button (Cancel).
    int askChoice(QWidget *, const QString &text, const QStringList &buttons) override
    {
        events.push_back("choice");
        questions.push_back({text.toStdString(), applicationTitle().toStdString()});
        choiceButtons.push_back(buttons);
        if (choiceAnswers.empty())
            return static_cast<int>(buttons.size()) - 1;
        const int answer = choiceAnswers.front();
        choiceAnswers.pop_front();
        return answer;
    }

    int runDialog(QDialog &dialog) override
    {
        events.push_back("dialog " + dialog.objectName().toStdString());
        // The callback sees the live dialog and can drive and read it before its result is
        // returned; without a callback, the dialog counts as rejected.
        return onDialog ? onDialog(dialog) : QDialog::Rejected;
    }

    std::optional<int> pickNesColor(QWidget *, const NesPalette &, int startColor) override
    {
        events.push_back("pickNesColor " + std::to_string(startColor));
        // An empty queue and a queued nullopt both give no colour.
        return takeAnswer(colorAnswers);
    }

    std::optional<int> pickBattlePalette(QWidget *, const RomImage &, const NesPalette &, int originalPalette) override
    {
        events.push_back("pickBattlePalette " + std::to_string(originalPalette));
        return takeAnswer(paletteAnswers);
    }

    // Yes, No or Cancel; Cancel when no answer is left.
    Answer askYesNoCancel(QWidget *, const QString &text, const QString &caption = {}) override
    {
        events.push_back("question");
        questions.push_back({text.toStdString(), (caption.isEmpty() ? applicationTitle() : caption).toStdString()});
        if (threeWayAnswers.empty())
            return Answer::Cancel;
        const Answer answer = threeWayAnswers.front();
        threeWayAnswers.pop_front();
        return answer;
    }

    // Save, Discard or Cancel for unsaved fields; Discard when no answer is left, so a test that types and
    // moves on without a script sees the editors' flow of before.
    Answer askSaveDiscardCancel(QWidget *, const QString &text) override
    {
        events.push_back("save question");
        saveQuestions.push_back(text.toStdString());
        if (saveAnswers.empty())
            return Answer::No;
        const Answer answer = saveAnswers.front();
        saveAnswers.pop_front();
        return answer;
    }

    // Tags of every call in order, so a test can check which prompts came and in what sequence.
    std::vector<std::string> events;
    std::deque<Answer> threeWayAnswers;
    std::vector<std::string> saveQuestions;
    std::deque<Answer> saveAnswers;
    std::vector<QString> suggestedPaths;
    // Queued nullopt entries let a test script a cancelled pick between chosen ones.
    std::deque<std::optional<int>> colorAnswers;
    std::deque<std::optional<int>> paletteAnswers;
    std::vector<Message> messages;
    std::vector<Message> questions;
    std::deque<bool> yesNoAnswers;
    std::deque<int> choiceAnswers;
    std::vector<QStringList> choiceButtons;
    std::deque<std::optional<QString>> fileAnswers;
    std::deque<QStringList> filesAnswers; // for chooseFilesToOpen; when empty, one file from fileAnswers
    std::deque<std::optional<QString>> openAnswers;
    std::function<int(QDialog &)> onDialog;

private:
    // Shared by both single-file choosers, so one queue supplies their answers in the order they
    // are asked.
    std::optional<QString> takeFile()
    {
        if (fileAnswers.empty())
            return std::nullopt;
        auto answer = fileAnswers.front();
        fileAnswers.pop_front();
        return answer;
    }

    // Static helper used by both the colour pick and the palette pick.
    static std::optional<int> takeAnswer(std::deque<std::optional<int>> &answers)
    {
        if (answers.empty())
            return std::nullopt;
        auto answer = answers.front();
        answers.pop_front();
        return answer;
    }
};

} // namespace talvek::test
