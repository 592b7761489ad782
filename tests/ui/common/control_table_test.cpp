#include "ui/common/control_table.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ui/common/model_binding.h"

namespace morvek::test {
namespace {

// The table builds each control with its starting text, items and enabled state; the model starts
// with its own. The shell overwrites the first with the second at once, so a difference would only
// show as a flicker, or as a control the user sees differently before and after Create.
TEST(ControlTable, StartingValuesAgreeWithAFreshModel) {
    const WindowModel model;
    int bound = 0;
    for (const ControlSpec& row : ControlTable()) {
        const unsigned parts = AllParts(row.Entry);
        if (std::holds_alternative<std::monostate>(row.Entry)) {
            continue;
        }
        ++bound;
        SCOPED_TRACE(row.Name);
        const ControlValue value = ValueOf(model, row.Entry);
        EXPECT_EQ(EnabledOf(model, row.Entry), row.Enabled);
        if (parts & kTextPart) {
            EXPECT_EQ(value.Text, row.Caption);
        }
        if (parts & kItemsPart) {
            EXPECT_EQ(value.Items, std::vector<std::string>(row.Items.begin(), row.Items.end()));
        }
        if (parts & kLinesPart) {
            EXPECT_TRUE(value.Lines.empty());
        }
        if (parts & kCheckedPart) {
            EXPECT_FALSE(value.Checked);
        }
    }
    EXPECT_EQ(bound, 27);
}

}  // namespace
}  // namespace morvek::test
