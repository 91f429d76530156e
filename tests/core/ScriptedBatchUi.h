#pragma once

// A rename batch's dialogs answered from a script: every question, message,
// progress step and re-read is recorded, names as UTF-8.

#include "RenameBatch.h"

#include <deque>
#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <thread>
#include <vector>

namespace tamvolo::test {

class ScriptedBatchUi : public TRenameBatchUi {
public:
    std::deque<TModalResult> answers; // for the error dialog, in turn
    std::vector<std::string> questions;
    std::vector<std::string> messages;
    int rereads = 0;
    int cancelBefore = -1; // Cancel in the progress dialog before this file
    std::vector<std::size_t> progress;
    bool proceedWithoutJournal = false;
    std::function<void(std::size_t done)> onProgress; // run at each progress step
    std::vector<std::string> journalQuestions;
    // Work the batch sets aside runs on a thread of its own, as in the
    // window, so that every batch test also shows it needs no more.
    int asides = 0;
    std::size_t progressBeforeAside = 0; // progress steps made when it began

    TModalResult AskProceed(const QString& text) override {
        const std::string message = text.toStdString();
        questions.push_back(message);
        if (answers.empty()) {
            ADD_FAILURE() << "unexpected error dialog: " << message;
            return mrNo;
        }
        const TModalResult a = answers.front();
        answers.pop_front();
        return a;
    }
    void ShowMessage(const QString& message) override { messages.push_back(message.toStdString()); }
    void RereadFileList() override { ++rereads; }
    bool Progress(std::size_t done, std::size_t total, const std::string&) override {
        progress.push_back(done);
        EXPECT_LT(done, total);
        if (onProgress)
            onProgress(done);
        return int(done) != cancelBefore;
    }
    void RunAside(const std::function<void()>& work) override {
        ++asides;
        progressBeforeAside = progress.size();
        std::thread aside(work);
        aside.join();
    }
    bool ProceedWithoutJournal(const QString& message) override {
        journalQuestions.push_back(message.toStdString());
        return proceedWithoutJournal;
    }
};

} // namespace tamvolo::test
