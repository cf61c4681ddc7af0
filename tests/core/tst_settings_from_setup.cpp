// What the formatter and the page builder take from the live page setup.
#include "core/setup/PageSetup.h"
#include "core/setup/SettingsFromSetup.h"

#include <gtest/gtest.h>

namespace quillon {
namespace {

TEST(SettingsFromSetup, DesignStateReadsFilesAndPicture) {
    const PageSetup setup;
    const PageSettings page = PageSettingsFrom(setup);
    // The radio buttons say Standard, the letters say x: the letters count.
    EXPECT_EQ(page.headerLetter, 'x');
    EXPECT_EQ(page.footerLetter, 'x');
    EXPECT_EQ(page.backgroundKind, BackgroundKind::Picture);
    EXPECT_FALSE(page.downloadButton);
    EXPECT_EQ(page.downloadPlace, DownloadPlace::None);
    EXPECT_EQ(page.backgroundPicture, "Choose a file....");
    EXPECT_EQ(page.backgroundColor, "Background");
    EXPECT_EQ(page.company, "Corvanth");
    EXPECT_EQ(page.designer, "Brellik");
    EXPECT_EQ(page.exitLink, "../index.html");
    EXPECT_EQ(page.headerFile, "Header");
    EXPECT_EQ(page.footerFile, "Footer");
    EXPECT_FALSE(page.lineNumbers || page.lineLinks);

    const FormatSettings format = FormatSettingsFrom(setup);
    EXPECT_FALSE(format.tabToSpace || format.spaceAround || format.remarksFixed ||
                 format.alignRight);
    EXPECT_EQ(format.remarkColumn, 0);
}

TEST(SettingsFromSetup, ControlsAsTheyStandNow) {
    PageSetup setup;
    // First: a new align runs CollectLayoutCode, which sets the spin box from Edit5.
    setup.SetRemarkAlignIndex(1);
    setup.SetChecked(SetupControl::CheckBox1, true);
    setup.SetChecked(SetupControl::CheckBox2, true);
    setup.SetChecked(SetupControl::CheckBox3, true);
    setup.SetRemarkColumn(37);
    setup.SetChecked(SetupControl::CheckBox4, true);
    setup.SetChecked(SetupControl::RadioButton2, true);
    setup.SetChecked(SetupControl::RBBackgrColor, true);
    setup.SetText(SetupControl::Edit2, "xxxxxSFPxx");
    setup.SetText(SetupControl::Edit3, "Company & Co");

    const FormatSettings format = FormatSettingsFrom(setup);
    EXPECT_TRUE(format.tabToSpace && format.spaceAround && format.remarksFixed &&
                format.alignRight);
    EXPECT_EQ(format.remarkColumn, 37);

    const PageSettings page = PageSettingsFrom(setup);
    EXPECT_TRUE(page.downloadButton);
    EXPECT_EQ(page.downloadPlace, DownloadPlace::Bottom);
    EXPECT_EQ(page.headerLetter, 'S');
    EXPECT_EQ(page.footerLetter, 'F');
    // Letter 8 says Picture; the selected button says Color, and counts.
    EXPECT_EQ(page.backgroundKind, BackgroundKind::Color);
    EXPECT_EQ(page.company, "Company & Co");

    setup.SetChecked(SetupControl::RadioButton1, true);
    EXPECT_EQ(PageSettingsFrom(setup).downloadPlace, DownloadPlace::Top);
}

// The listing's marks follow their two boxes, which letter 11 sets.
TEST(SettingsFromSetup, MarksFollowTheirBoxes) {
    struct Row {
        const char *code;
        bool numbers;
        bool links;
    };
    const Row rows[] = {{"xxxxxxxxx0N", true, false},  {"xxxxxxxxx0L", false, true},
                        {"xxxxxxxxx0A", true, true},   {"xxxxxxxxx0x", false, false},
                        {"xxxxxxxxx0n", false, false}, {"xxxxxxxxx0", false, false}};
    for (const Row &row : rows) {
        PageSetup setup;
        setup.SetChecked(SetupControl::CheckBoxNumbers, true); // from an earlier setup
        setup.SetChecked(SetupControl::CheckBoxLinks, true);
        setup.SetText(SetupControl::Edit2, row.code);
        setup.ApplyLayoutCode();
        const PageSettings page = PageSettingsFrom(setup);
        EXPECT_EQ(page.lineNumbers, row.numbers) << row.code;
        EXPECT_EQ(page.lineLinks, row.links) << row.code;
    }
    // A box ticked is in force at once, before any collection.
    PageSetup setup;
    setup.SetChecked(SetupControl::CheckBoxLinks, true);
    EXPECT_TRUE(PageSettingsFrom(setup).lineLinks);
    EXPECT_FALSE(PageSettingsFrom(setup).lineNumbers);
}

TEST(SettingsFromSetup, ShortLayoutCodeMeansFiles) {
    PageSetup setup;
    setup.SetText(SetupControl::Edit2, "xxxxS");
    const PageSettings page = PageSettingsFrom(setup);
    EXPECT_NE(page.headerLetter, 'S');
    EXPECT_NE(page.footerLetter, 'S');
}

} // namespace
} // namespace quillon
