/*
 * Sends the program's message boxes to one installable service, or, when none is installed, to a
 * lazily built RecordingMessages that echoes to stderr; RecordingMessages keeps every text shown
 * and answers questions from its queue.
 */
#include "platform/core/Messages.h"

#include <cstdio>

namespace vorlet {

void RecordingMessages::showMessage(const std::string& text) {
    shown.push_back(text);
    if (echoToStderr) std::fprintf(stderr, "%s: %s\n", kAppTitle, text.c_str());
}

bool RecordingMessages::askYesNo(const std::string& text) {
    shown.push_back(text);
    // With the queue empty the answer is No; otherwise the front answer is taken and removed, so
    // each one is given once.
    bool answer = false;
    if (!answers.empty()) {
        answer = answers.front();
        answers.erase(answers.begin());
    }
    if (echoToStderr)
        std::fprintf(stderr, "%s: %s [%s]\n", kAppTitle, text.c_str(), answer ? "Yes" : "No");
    return answer;
}

namespace {
RecordingMessages& defaultService() {
    static RecordingMessages service = [] {
        RecordingMessages s;
        s.echoToStderr = true;
        return s;
    }();
    return service;
}
// Null means no service is installed, and messageService() then falls back to the default.
MessageService* current = nullptr;
}  // namespace

MessageService* setMessageService(MessageService* service) {
    MessageService* previous = current;
    current = service;
    return previous;
}

MessageService& messageService() { return current ? *current : defaultService(); }

void MsgBox(const std::string& text) { messageService().showMessage(text); }
bool MsgBoxYesNo(const std::string& text) { return messageService().askYesNo(text); }

}  // namespace vorlet
