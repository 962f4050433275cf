#pragma once
// Message boxes: OK boxes and Yes/No questions carrying the application title
// and plain text. The default service records and prints to stderr; the Qt
// side installs real message boxes; tests install a scripted one.

#include <string>
#include <vector>

namespace vorlet {

inline constexpr const char* kAppTitle = "Vorlet";

class MessageService {
public:
    virtual ~MessageService() = default;
    virtual void showMessage(const std::string& text) = 0;
    // True for Yes.
    virtual bool askYesNo(const std::string& text) = 0;
};

// Records every message and answers questions from a queue (No when empty).
class RecordingMessages : public MessageService {
public:
    void showMessage(const std::string& text) override;
    bool askYesNo(const std::string& text) override;

    std::vector<std::string> shown;      // OK boxes and questions, in order
    std::vector<bool> answers;           // answers still to give, front first
    bool echoToStderr = false;
};

// Installs a service (nullptr restores the default); returns the previous one.
MessageService* setMessageService(MessageService* service);
MessageService& messageService();

// The calls the program makes.
void MsgBox(const std::string& text);
bool MsgBoxYesNo(const std::string& text);

}  // namespace vorlet
