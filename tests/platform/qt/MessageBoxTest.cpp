// The program's message boxes: a notice goes away as any box does, a
// question only by its buttons, whether or not a window holds the box.
#include "platform/core/Messages.h"
#include "platform/qt/QtPlatform.h"
#include "support/QtTestEvents.h"

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <QWidget>

#include <optional>

using namespace vorlet;

TEST(MessageBoxes, ANoticeGoesAsAnyBoxAndAQuestionOnlyByItsButtons) {
    MessageService& messages = qt::qtMessageService();
    for (const bool question : {false, true}) {
        for (const bool held : {false, true}) {
            for (const test::Dismissal how : {test::Dismissal::Escape, test::Dismissal::WindowManagersClose}) {
                SCOPED_TRACE(std::string(question ? "question" : "notice") + (held ? ", held by a window" : "") +
                             ", " + test::nameOf(how));
                QWidget owner;
                owner.show();
                std::optional<qt::MessageOwner> holder;
                if (held) holder.emplace(&owner);

                // A person who tries to dismiss the box, looks again a moment
                // later, and answers Yes if it is still up.
                test::PersonAtABox user({how}, QMessageBox::Yes);
                bool answer = false;
                if (question) {
                    answer = messages.askYesNo("Go on?");
                } else {
                    messages.showMessage("Done.");
                }
                user.stop();
                EXPECT_TRUE(user.appeared);
                EXPECT_EQ(user.askedForNoCloseButton, question);
                EXPECT_EQ(user.triesOutlasted, question ? 1 : 0);
                EXPECT_EQ(answer, question);
                EXPECT_TRUE(owner.isEnabled());
            }
        }
    }
}

// The test helper itself: asked to answer with a button the box lacks, the
// person fails the test and takes the box down, rather than crash the run or
// leave the box up for good.
TEST(PersonAtABox, AnAnswerTheBoxLacksFailsTheTestAndTakesTheBoxDown) {
    MessageService& messages = qt::qtMessageService();
    test::PersonAtABox user({test::Dismissal::Escape}, QMessageBox::Ok);  // a question has Yes and No
    bool answer = true;
    const auto ask = [&] { answer = messages.askYesNo("Go on?"); };
    EXPECT_NONFATAL_FAILURE(ask(), "the box has no button to answer with");
    user.stop();
    EXPECT_TRUE(user.appeared);
    EXPECT_EQ(user.triesOutlasted, 1);
    EXPECT_FALSE(answer);
    EXPECT_EQ(test::shownMessageBox(), nullptr);
}
