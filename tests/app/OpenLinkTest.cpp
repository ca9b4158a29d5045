// Which links the desktop's link opener may be handed.
#include <gtest/gtest.h>

#include "platform/app/OpenLink.hpp"

namespace isl {
namespace {

TEST(OpenableLinks, OnlyWebAndMailLinksWithoutBlanks) {
  struct Case {
    const char* url;
    bool ok;
  } cases[] = {{"https://example.com/a?b=c&d=e", true},
               {"HTTP://example.com", true},
               {"mailto:support@example.com", true},
               {"file:///etc/passwd", false},
               {"javascript:alert(1)", false},
               {"--help", false},
               {"https://example.com/a b", false},
               {"https://example.com/\n", false},
               {"", false}};
  for (const Case& c : cases) EXPECT_EQ(IsOpenableLink(c.url), c.ok) << c.url;
}

}  // namespace
}  // namespace isl
