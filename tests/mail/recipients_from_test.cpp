#include "mail/recipient_list.h"

#include <gtest/gtest.h>

namespace morvane {
namespace {

struct RestCase {
    const char* list;
    int first;
    const char* rest;
};

TEST(RecipientsFromTest, TakesTheRecipientsFromAnIndexOnAsAListOfTheirOwn) {
    const RestCase cases[] = {
        {"anna;bert;carl;", 0, "anna;bert;carl;"},
        {"anna;bert;carl;", 1, "bert;carl;"},
        {"anna;bert;carl;", 2, "carl;"},
        {"anna;bert;carl;", 3, ""},
        {"anna;bert;carl;", 7, ""},
        {"anna;;bert;", 1, ";bert;"},       // the empty recipient stays one
        {" anna ; bert ;  ", 1, " bert ;"}, // spaces stay; after the last ";" is no one
        {";", 0, ";"},
    };
    for (const RestCase& c : cases)
        EXPECT_EQ(RecipientsFrom(c.list, c.first), c.rest) << c.list << " from " << c.first;
}

} // namespace
} // namespace morvane
