#include "common/status.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/recording_messages.h"

namespace quarto {
namespace {

// Which box each way a step can end brings up: a failure an error, a step called off its note (if
// it has one) as a message, a step done nothing.
TEST(StatusTest, EachEndingIsToldInItsOwnBoxOrNotAtAll) {
  struct Case {
    const char* name;
    Status status;
    bool ok;
    std::vector<std::string> errors;
    std::vector<std::string> messages;
  };
  const std::vector<Case> cases = {
      {"Done", Status(), true, {}, {}},
      {"Failed", Status::Failed(" No room! "), false, {" No room! "}, {}},
      {"CalledOffSilently", Status::CalledOff(), false, {}, {}},
      {"CalledOffWithANote", Status::CalledOff(" Kept. "), false, {}, {" Kept. "}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    testing::RecordingMessages messages;
    Tell(messages, c.status);
    EXPECT_EQ(c.status.Ok(), c.ok);
    EXPECT_EQ(messages.errors, c.errors);
    EXPECT_EQ(messages.messages, c.messages);
  }
}

}  // namespace
}  // namespace quarto
