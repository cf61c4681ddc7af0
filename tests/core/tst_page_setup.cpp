// The live page setup: design state, the option letters both ways, the setup
// file, the colour texts and the New command.
#include "TestFiles.h"
#include "core/setup/PageSetup.h"
#include "system/Errors.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

using namespace quillon;
using quillon::test::ReadBytes;
using quillon::test::TempDir;
using C = SetupControl;
using Lines = std::vector<std::string>;

namespace {

// One expected state of one control.
struct Expect {
    // Names which of the three PageSetup queries CheckAll asks; value is the answer expected, so
    // Off means Checked gives false, not that the state goes unchecked.
    enum What { Checked, Enabled, Visible } what;
    C control;
    bool value;
};

// Uses EXPECT rather than ASSERT, so one call reports each wrong control in the list. The message
// carries the control's name and the state asked for, since two bare booleans would not tell which
// entry failed.
void CheckAll(const PageSetup &setup, const std::vector<Expect> &expects) {
    for (const Expect &e : expects) {
        const char *what = e.what == Expect::Checked   ? "checked"
                           : e.what == Expect::Enabled ? "enabled"
                                                       : "visible";
        const bool actual = e.what == Expect::Checked   ? setup.Checked(e.control)
                            : e.what == Expect::Enabled ? setup.Enabled(e.control)
                                                        : setup.Visible(e.control);
        EXPECT_EQ(actual, e.value) << ControlName(e.control) << " " << what;
    }
}

// On to Hidden are shorthands that let the case tables below read as lists of control states. Each
// fixes one query and one expected answer.
Expect On(C c) {
    return {Expect::Checked, c, true};
}
Expect Off(C c) {
    return {Expect::Checked, c, false};
}
Expect Enabled(C c) {
    return {Expect::Enabled, c, true};
}
Expect Disabled(C c) {
    return {Expect::Enabled, c, false};
}
Expect Shown(C c) {
    return {Expect::Visible, c, true};
}
Expect Hidden(C c) {
    return {Expect::Visible, c, false};
}

// Applies a LayoutCode under a valid colour and column.
void Apply(PageSetup &setup, const std::string &code) {
    // Black parses as a colour, so the box colour becomes 0 as a side effect of each call. Edit5
    // is not touched: the column comes from the design text "0" or from what the caller put there
    // before, which ColumnTakesEveryDigitOfEdit5 relies on.
    setup.SetText(C::Edit9, "#000000");
    setup.SetText(C::Edit2, code);
    setup.ApplyLayoutCode();
}

// Turns a thrown QuillonError into its message so that it can be compared as text. An exception
// outside that type passes through and fails the calling test.
std::string ErrorText(const std::function<void()> &action) {
    try {
        action();
    } catch (const QuillonError &e) {
        return e.what();
    }
    // Returned when nothing was thrown; it differs from the expected messages, so a missing error
    // shows up as a plain mismatch.
    return "(no error)";
}

// Ends each line with CR LF, the last one too. SaveSetup writes the same form, so the result
// serves both as input for a load and as the expected bytes of a save.
std::string SetupFile(const Lines &lines) {
    std::string bytes;
    for (const auto &line : lines)
        bytes += line + "\r\n";
    return bytes;
}

} // namespace

// ---- design state ---------------------------------------------------------------

TEST(PageSetupDesign, TextsHintsAndStatesAreTheDialogsDesignValues) {
    const PageSetup setup;
    // Two details matter later: Edit1 ends in four dots here, while a collection puts in a text
    // with three, and Edit2 holds ten letters, one short of the eleven that applying or collecting
    // leaves.
    const std::pair<C, const char *> texts[] = {{C::Edit1, "Choose a file...."},
                                                {C::Edit2, "xxxxxxxxxx"},
                                                {C::Edit3, "Corvanth"},
                                                {C::Edit4, "Brellik"},
                                                {C::Edit5, "0"},
                                                {C::Edit6, "../index.html"},
                                                {C::Edit7, "Header"},
                                                {C::Edit8, "Footer"},
                                                {C::Edit9, "Background"}};
    for (const auto &[control, text] : texts)
        EXPECT_EQ(setup.Text(control), text) << ControlName(control);
    EXPECT_EQ(setup.Hint(C::Edit1), "Background  picture");
    EXPECT_EQ(setup.Hint(C::Edit6), "HTML file for page exit link");
    EXPECT_EQ(setup.Hint(C::Edit7), "Page Header");
    EXPECT_EQ(setup.Hint(C::Edit8), "Page Footer");
    EXPECT_EQ(setup.Hint(C::Edit9), "");

    // The design states are not yet tied to each other: CheckBox4 is off while RadioButton1 is
    // enabled, and RBTopS is on while Edit7 is enabled. Applying a layout code brings them into
    // line, as P3Other and P6S below show.
    CheckAll(setup, {On(C::RBTopS),         Off(C::RBTopF),       On(C::RBBottomS),
                     Off(C::RBBottomF),     On(C::RBBackgrPict),  Off(C::RBBackgrColor),
                     Off(C::RadioButton1),  Off(C::RadioButton2), Off(C::CheckBox1),
                     Off(C::CheckBox2),     Off(C::CheckBox3),    Off(C::CheckBox4),
                     Off(C::CheckBox5),     Hidden(C::Edit2),     Hidden(C::Edit5),
                     Hidden(C::CheckBox5),  Disabled(C::Edit2),   Disabled(C::Edit5),
                     Enabled(C::CheckBox5), Shown(C::Edit1),      Shown(C::Edit9),
                     Enabled(C::Edit7),     Enabled(C::Button3),  Enabled(C::RadioButton1),
                     Enabled(C::SpinEdit1), Enabled(C::BG),       Off(C::CheckBoxNumbers),
                     Off(C::CheckBoxLinks)});
    EXPECT_EQ(setup.RemarkAlignIndex(), 0);
    EXPECT_EQ(setup.RemarkColumn(), 0);
    EXPECT_EQ(setup.BackgroundColor(), clWindow);
    // The caption ends in a separator with nothing after it; a load or a save puts the file name
    // there.
    EXPECT_EQ(setup.Caption(), "HTML Page Setup - ");
    EXPECT_EQ(setup.SetupFileName(), "");
}

TEST(PageSetupDesign, ButtonsSayStandardWhileTheLettersSayFile) {
    const PageSetup setup;
    // HeaderKind goes by the letter in Edit2, not by the radio button. The design letter is 'x',
    // which reads as File although RBTopS is the selected button; the two agree only after a
    // collection.
    EXPECT_EQ(setup.HeaderKindLetter(), 'x');
    EXPECT_EQ(setup.HeaderKind(), SectionKind::File);
    EXPECT_EQ(setup.FooterKind(), SectionKind::File);
    EXPECT_EQ(setup.DownloadButtonPlace(), DownloadPlace::None);
    EXPECT_EQ(setup.ChosenBackground(), BackgroundKind::Picture);
    EXPECT_FALSE(setup.RemarkAlignRight());
    EXPECT_EQ(setup.RemarkColumn(), 0);
}

TEST(PageSetupControls, SelectingARadioButtonDeselectsItsPartnerOnly) {
    PageSetup setup;
    setup.SetChecked(C::RBTopF, true);
    setup.SetChecked(C::RadioButton2, true);
    // The last two entries belong to other pairs and still hold their design state, so selecting a
    // button must not reach beyond its own partner.
    CheckAll(setup, {On(C::RBTopF), Off(C::RBTopS), On(C::RadioButton2), Off(C::RadioButton1),
                     On(C::RBBottomS), On(C::RBBackgrPict)});
    setup.SetChecked(C::RadioButton2, false); // neither of a pair is possible
    EXPECT_EQ(setup.DownloadButtonPlace(), DownloadPlace::None);
}

TEST(PageSetupControls, SpinValueIsHeldWithinZeroToHundred) {
    PageSetup setup;
    // The first element spells out std::pair so that the type of the braced list can be deduced;
    // the others may then be bare braces. Both limits and the values just outside them are
    // covered: -5 gives 0 and 101 gives 100.
    for (auto [in, out] : {std::pair{-5, 0}, {0, 0}, {57, 57}, {100, 100}, {101, 100}}) {
        setup.SetRemarkColumn(in);
        EXPECT_EQ(setup.RemarkColumn(), out) << in;
    }
}

TEST(PageSetupControls, ObserverHearsOnceAfterEachChangingOperation) {
    TempDir dir;
    PageSetup setup;
    int calls = 0;
    setup.SetOnChanged([&] { ++calls; });
    // Writing the text a control already holds must not reach the observer, so the count stays at
    // 0.
    setup.SetText(C::Edit3, "Corvanth"); // no change
    EXPECT_EQ(calls, 0);
    setup.SetText(C::Edit3, "Other");
    EXPECT_EQ(calls, 1);
    // A load that runs a nested collection still tells once.
    setup.LoadSetup(dir.Write("a.THS", SetupFile({"Edit5=1", "Edit2=xxxxxxxxx1x"})));
    // The align digit '1' moves the selection from 0 to 1 during the load, and that runs a
    // collection inside it. The count still goes up by one only, from 1 to 2.
    EXPECT_EQ(calls, 2);
    // ... and an operation stopped by an error tells what it had changed.
    setup.SetText(C::Edit5, "none");
    // Edit5 now has no digits, so the next apply must fail. Counting restarts here: the SetText of
    // Edit2 gives one call and the failing ApplyLayoutCode the second.
    calls = 0;
    setup.SetText(C::Edit2, "Sxxxxxxxxxx");
    EXPECT_THROW(setup.ApplyLayoutCode(), NotAnIntegerError);
    EXPECT_EQ(calls, 2);
    // Letter one was applied before the column failed, and it stays applied: an error does not
    // roll the controls back.
    EXPECT_TRUE(setup.SpaceAround());
}

// ---- ApplyLayoutCode, position by position -----------------------------------------

struct ApplyCase {
    // Becomes the last part of the test's name, so it must be unique within the table and made of
    // letters and digits.
    const char *name;
    const char *before; // applied first, to set the controls up
    // Also the text Edit2 must hold afterwards, so it has to be a full eleven letters; a shorter
    // code would be extended and no longer match.
    const char *code;
    std::vector<Expect> expects;
};

// An empty fixture: each case builds its own PageSetup in the test body, so no state passes from
// one case to the next.
class ApplyPosition : public ::testing::TestWithParam<ApplyCase> {};

// The before code puts the controls in the state that code must change, or must leave alone.
// Letters outside the known ones differ by position: at 1, 2, 3, 5 and 11 they untick, at 4, 6, 7
// and 8 they keep the radio buttons, and at 9 only 'x' unticks while 'Q' keeps the box. Case
// counts, since 's' at position one unticks.
const ApplyCase kApplyCases[] = {
    {"P1S", "xxxxxxxxxxx", "Sxxxxxxxxxx", {On(C::CheckBox1)}},
    {"P1Other", "Sxxxxxxxxxx", "sxxxxxxxxxx", {Off(C::CheckBox1)}},
    {"P2T", "xxxxxxxxxxx", "xTxxxxxxxxx", {On(C::CheckBox2)}},
    {"P2Other", "xTxxxxxxxxx", "xSxxxxxxxxx", {Off(C::CheckBox2)}},
    {"P3D",
     "xxxxxxxxxxx",
     "xxDxxxxxxxx",
     {On(C::CheckBox4), Enabled(C::RadioButton1), Enabled(C::RadioButton2)}},
    {"P3Other",
     "xxDxxxxxxxx",
     "xxxxxxxxxxx",
     {Off(C::CheckBox4), Disabled(C::RadioButton1), Disabled(C::RadioButton2)}},
    {"P4T", "xxxBxxxxxxx", "xxxTxxxxxxx", {On(C::RadioButton1), Off(C::RadioButton2)}},
    {"P4B", "xxxTxxxxxxx", "xxxBxxxxxxx", {Off(C::RadioButton1), On(C::RadioButton2)}},
    {"P4OtherKeeps", "xxxBxxxxxxx", "xxxxxxxxxxx", {Off(C::RadioButton1), On(C::RadioButton2)}},
    {"P4DisabledStillSelected",
     "xxDTxxxxxxx",
     "xxxTxxxxxxx",
     {On(C::RadioButton1), Disabled(C::RadioButton1)}},
    {"P5R", "xxxxxxxxxxx", "xxxxRxxxxxx", {On(C::CheckBox3), Enabled(C::SpinEdit1)}},
    {"P5Other", "xxxxRxxxxxx", "xxxxxxxxxxx", {Off(C::CheckBox3), Disabled(C::SpinEdit1)}},
    {"P6S",
     "xxxxxFxxxxx",
     "xxxxxSxxxxx",
     {On(C::RBTopS), Off(C::RBTopF), Disabled(C::Edit7), Disabled(C::Button3),
      Enabled(C::CheckBox5), Enabled(C::BG)}},
    {"P6F",
     "xxxxxSxxxxx",
     "xxxxxFxxxxx",
     {Off(C::RBTopS), On(C::RBTopF), Enabled(C::Edit7), Enabled(C::Button3), Disabled(C::CheckBox5),
      Disabled(C::BG)}},
    {"P6OtherKeeps",
     "xxxxxFxxxxx",
     "xxxxxxxxxxx",
     {On(C::RBTopF), Enabled(C::Edit7), Disabled(C::BG)}},
    {"P7S",
     "xxxxxxFxxxx",
     "xxxxxxSxxxx",
     {On(C::RBBottomS), Off(C::RBBottomF), Disabled(C::Edit8), Disabled(C::Button4),
      Enabled(C::Edit6), Enabled(C::Button2)}},
    {"P7F",
     "xxxxxxSxxxx",
     "xxxxxxFxxxx",
     {Off(C::RBBottomS), On(C::RBBottomF), Enabled(C::Edit8), Enabled(C::Button4),
      Disabled(C::Edit6), Disabled(C::Button2)}},
    {"P7OtherKeeps", "xxxxxxFxxxx", "xxxxxxxxxxx", {On(C::RBBottomF), Disabled(C::Edit6)}},
    {"P8P",
     "xxxxxxxCxxx",
     "xxxxxxxPxxx",
     {On(C::RBBackgrPict), Off(C::RBBackgrColor), Shown(C::Edit1), Hidden(C::Edit9)}},
    {"P8C",
     "xxxxxxxPxxx",
     "xxxxxxxCxxx",
     {Off(C::RBBackgrPict), On(C::RBBackgrColor), Hidden(C::Edit1), Shown(C::Edit9)}},
    {"P8OtherKeeps", "xxxxxxxCxxx", "xxxxxxxxxxx", {On(C::RBBackgrColor), Hidden(C::Edit1)}},
    {"P9B",
     "xxxxxxxxxxx",
     "xxxxxxxxBxx",
     {On(C::CheckBox5), Enabled(C::RBBackgrPict), Enabled(C::RBBackgrColor), Enabled(C::Edit1),
      Enabled(C::Edit9), Enabled(C::Button1)}},
    {"P9x",
     "xxxxxxxxBxx",
     "xxxxxxxxxxx",
     {Off(C::CheckBox5), Disabled(C::RBBackgrPict), Disabled(C::RBBackgrColor), Disabled(C::Edit1),
      Disabled(C::Edit9), Disabled(C::Button1)}},
    {"P9OtherKeeps", "xxxxxxxxBxx", "xxxxxxxxQxx", {On(C::CheckBox5), Enabled(C::Button1)}},
    {"P11N", "xxxxxxxxxxA", "xxxxxxxxxxN", {On(C::CheckBoxNumbers), Off(C::CheckBoxLinks)}},
    {"P11L", "xxxxxxxxxxA", "xxxxxxxxxxL", {Off(C::CheckBoxNumbers), On(C::CheckBoxLinks)}},
    {"P11A", "xxxxxxxxxxx", "xxxxxxxxxxA", {On(C::CheckBoxNumbers), On(C::CheckBoxLinks)}},
    {"P11x", "xxxxxxxxxxA", "xxxxxxxxxxx", {Off(C::CheckBoxNumbers), Off(C::CheckBoxLinks)}},
    {"P11OtherUnticksBoth",
     "xxxxxxxxxxA",
     "xxxxxxxxxxa",
     {Off(C::CheckBoxNumbers), Off(C::CheckBoxLinks)}},
};

TEST_P(ApplyPosition, SetsTheControlsOfItsLetter) {
    const auto &c = GetParam();
    PageSetup setup;
    // Both codes go to the same object, because the cases that keep a state need something left
    // over from the first code.
    Apply(setup, c.before);
    Apply(setup, c.code);
    CheckAll(setup, c.expects);
    // Position ten is 'x' in these codes, so the align stays at item 0 and no collection runs.
    // Otherwise the letters would be rewritten from the controls and the comparison would fail.
    EXPECT_EQ(setup.LayoutCode(), c.code);
}

// The lambda names each instance after its case, so a failure reads as P6F or P9x instead of an
// index.
INSTANTIATE_TEST_SUITE_P(Cases, ApplyPosition, ::testing::ValuesIn(kApplyCases),
                         [](const auto &info) { return std::string(info.param.name); });

// The align list has two items, 0 and 1. A digit above 1 selects the last item, so '9' gives 1,
// while a letter that is no digit selects item 0, even 'R'.
TEST(ApplyLayoutCode, AlignDigitSelectsTheItemAndPastTheLastSelectsRight) {
    const std::pair<char, int> cases[] = {{'0', 0}, {'1', 1}, {'2', 1},
                                          {'9', 1}, {'x', 0}, {'R', 0}};
    for (auto [letter, index] : cases) {
        PageSetup setup;
        // Nine fillers put the letter under test at position ten, and the closing 'x' fills
        // position eleven.
        Apply(setup, std::string("xxxxxxxxx") + letter + "x");
        EXPECT_EQ(setup.RemarkAlignIndex(), index) << letter;
        EXPECT_EQ(setup.RemarkAlignRight(), index == 1) << letter;
    }
}

// Missing letters are filled with 'x' up to eleven, so nine letters gain two. Text beyond eleven
// is not cut off: "xxxxxxxxx0xyz" keeps its thirteen letters.
TEST(ApplyLayoutCode, ExtendsToElevenAndKeepsLongerTexts) {
    const std::pair<const char *, const char *> cases[] = {{"", "xxxxxxxxxxx"},
                                                           {"xxxxxxxxx", "xxxxxxxxxxx"},
                                                           {"xxxxxxxxxx", "xxxxxxxxxxx"},
                                                           {"xxxxxxxxx0x", "xxxxxxxxx0x"},
                                                           {"xxxxxxxxx0xyz", "xxxxxxxxx0xyz"}};
    for (auto [code, stored] : cases) {
        PageSetup setup;
        Apply(setup, code);
        EXPECT_EQ(setup.LayoutCode(), stored) << '"' << code << '"';
    }
}

// The digits are joined and the rest is skipped, so "4a5" is read as 45. The range is applied
// after the conversion: 250 becomes 100, and 2147483647, the largest 32-bit signed value, still
// converts and then becomes 100.
TEST(ApplyLayoutCode, ColumnTakesEveryDigitOfEdit5) {
    const std::pair<const char *, int> cases[] = {{"40", 40},   {"x45", 45}, {"4a5", 45},
                                                  {"250", 100}, {"007", 7},  {"2147483647", 100}};
    for (auto [text, column] : cases) {
        PageSetup setup;
        // Has to come before Apply, which reads Edit5 but does not set it.
        setup.SetText(C::Edit5, text);
        Apply(setup, "xxxxxxxxx0x");
        EXPECT_EQ(setup.RemarkColumn(), column) << text;
    }
}

// The message quotes the joined digits, not the typed text: "abc" leaves '' and "x99999999999"
// leaves '99999999999'. 2147483648 is one more than a 32-bit signed integer holds, so it fails
// where 2147483647 passes.
TEST(ApplyLayoutCode, Edit5WithoutANumberStopsAfterEverythingElse) {
    const std::pair<const char *, const char *> cases[] = {
        {"", "'' is not a valid integer value"},
        {"abc", "'' is not a valid integer value"},
        {"2147483648", "'2147483648' is not a valid integer value"},
        {"x99999999999", "'99999999999' is not a valid integer value"}};
    for (auto [text, error] : cases) {
        PageSetup setup;
        // A value that none of the texts below could give, so finding it again proves that the
        // failed conversion left the spin value alone.
        setup.SetRemarkColumn(33);
        setup.SetText(C::Edit5, text);
        setup.SetText(C::Edit9, "#102030");
        setup.SetText(C::Edit2, "SxxxxxxxB1x");
        EXPECT_EQ(ErrorText([&] { setup.ApplyLayoutCode(); }), error) << text;
        EXPECT_EQ(setup.RemarkColumn(), 33) << text;
        EXPECT_TRUE(setup.SpaceAround());
        EXPECT_TRUE(setup.Checked(C::CheckBox5));
        // The colour was applied before the column failed. Red sits in the low byte, so "#102030"
        // is stored as 0x302010.
        EXPECT_EQ(setup.BackgroundColor(), 0x302010u);
    }
}

// The design text "Background" is not a colour; the rest of the setup still
// has to be applied.
TEST(ApplyLayoutCode, ColourTextThatIsNotAColourRaisesNothingAndGoesOn) {
    // HtmlToColor by itself throws for "Background" and "#GG0000", as the Colours tests below
    // show. ApplyLayoutCode has to absorb that error, keep the old box colour and carry on with
    // the other options.
    for (const char *text : {"Background", "#GG0000", "none"}) {
        PageSetup setup;
        setup.SetBackgroundColor(0x00CCFFu);
        setup.SetText(C::Edit9, text);
        setup.SetText(C::Edit5, "45");
        // The letters and the column differ from the design state where they are checked: box 5
        // goes on, the align moves to 1 and the column becomes 45. A stop at the colour would
        // leave some of them behind.
        setup.SetText(C::Edit2, "SxxxxSSPB1x");
        EXPECT_NO_THROW(setup.ApplyLayoutCode()) << text;
        EXPECT_EQ(setup.BackgroundColor(), 0x00CCFFu) << text;
        EXPECT_TRUE(setup.Checked(C::CheckBox5)) << text;
        EXPECT_EQ(setup.RemarkAlignIndex(), 1) << text;
        EXPECT_EQ(setup.RemarkColumn(), 45) << text;
    }
}

TEST(ApplyLayoutCode, FirstCollectionAfterStartRunsWithoutError) {
    PageSetup setup;
    setup.SetChecked(C::CheckBox2, true);
    EXPECT_NO_THROW(setup.CollectLayoutCode());
    // Position nine is 'B' although CheckBox5 is off in the design state, because a collection
    // derives that letter from the header choice: Standard gives 'B' and File gives 'x'.
    EXPECT_EQ(setup.LayoutCode(), "xTxxxSSPB0x");
    EXPECT_EQ(setup.BackgroundColorText(), "Background");
    // Picture mode leaves the colour text alone, and as "Background" is no colour, the box keeps
    // its design colour.
    EXPECT_EQ(setup.BackgroundColor(), clWindow);
}

TEST(ApplyLayoutCode, ColourIsSetWhateverTheBackgroundKind) {
    PageSetup setup;
    setup.SetText(C::Edit9, "#FFCC00");
    // Position eight asks for a picture, yet the colour in Edit9 must still reach the box:
    // "#FFCC00" becomes 0x00CCFF.
    setup.SetText(C::Edit2, "xxxxxxxPxxx");
    setup.ApplyLayoutCode();
    EXPECT_EQ(setup.BackgroundColor(), 0x00CCFFu);
}

// ---- CollectLayoutCode ------------------------------------------------------------

struct CollectCase {
    const char *name;
    // Acts on a fresh PageSetup before the collection, so a case states only how it departs from
    // the design state.
    std::function<void(PageSetup &)> change;
    const char *code;
};

// The counterpart of ApplyPosition: here the controls are set and the letters are read back.
class CollectPosition : public ::testing::TestWithParam<CollectCase> {};

// An untouched setup collects to "xxxxxSSPB0x", and the other cases differ from it by what their
// change causes. Position four keeps its old letter while neither radio button is selected, hence
// the 'Q'. Position eleven, with both boxes off, keeps an unknown letter such as 'Q' but turns 'N'
// into 'x'.
const CollectCase kCollectCases[] = {
    {"Design", [](PageSetup &) {}, "xxxxxSSPB0x"},
    {"P1", [](PageSetup &s) { s.SetChecked(C::CheckBox1, true); }, "SxxxxSSPB0x"},
    {"P2", [](PageSetup &s) { s.SetChecked(C::CheckBox2, true); }, "xTxxxSSPB0x"},
    {"P3", [](PageSetup &s) { s.SetChecked(C::CheckBox4, true); }, "xxDxxSSPB0x"},
    {"P4Top", [](PageSetup &s) { s.SetChecked(C::RadioButton1, true); }, "xxxTxSSPB0x"},
    {"P4Bottom", [](PageSetup &s) { s.SetChecked(C::RadioButton2, true); }, "xxxBxSSPB0x"},
    {"P4NeitherKeepsTheLetter", [](PageSetup &s) { s.SetText(C::Edit2, "xxxQxxxxxxx"); },
     "xxxQxSSPB0x"},
    {"P5", [](PageSetup &s) { s.SetChecked(C::CheckBox3, true); }, "xxxxRSSPB0x"},
    {"P6FileUnticksBackground", [](PageSetup &s) { s.SetChecked(C::RBTopF, true); }, "xxxxxFSPx0x"},
    {"P7File", [](PageSetup &s) { s.SetChecked(C::RBBottomF, true); }, "xxxxxSFPB0x"},
    {"P8Colour", [](PageSetup &s) { s.SetChecked(C::RBBackgrColor, true); }, "xxxxxSSCB0x"},
    {"P10",
     [](PageSetup &s) {
         // The digit '1' moves the align from item 0 to item 1; a collection writes the index of
         // the selected item back as the digit.
         s.SetText(C::Edit2, "xxxxxxxxx1x");
         s.ApplyLayoutCode();
     },
     "xxxxxSSPB1x"},
    {"ShortTextExtended", [](PageSetup &s) { s.SetText(C::Edit2, "xxxxxxxxx"); }, "xxxxxSSPB0x"},
    {"LettersPastTenTravel", [](PageSetup &s) { s.SetText(C::Edit2, "xxxxxxxxxxQBC"); },
     "xxxxxSSPB0QBC"},
    {"P11Numbers", [](PageSetup &s) { s.SetChecked(C::CheckBoxNumbers, true); }, "xxxxxSSPB0N"},
    {"P11Links", [](PageSetup &s) { s.SetChecked(C::CheckBoxLinks, true); }, "xxxxxSSPB0L"},
    {"P11Both",
     [](PageSetup &s) {
         // The two boxes share one letter: 'N' for numbers alone, 'L' for links alone, 'A' for
         // both and 'x' for neither.
         s.SetChecked(C::CheckBoxNumbers, true);
         s.SetChecked(C::CheckBoxLinks, true);
     },
     "xxxxxSSPB0A"},
    {"P11BothClearedIsX",
     [](PageSetup &s) {
         // Ticks both boxes through the letter, so that clearing them has an 'A' to replace. The
         // 'x' applied at position nine does not survive either: the header is Standard, so the
         // collection writes 'B' again.
         Apply(s, "xxxxxxxxx0A");
         s.SetChecked(C::CheckBoxNumbers, false);
         s.SetChecked(C::CheckBoxLinks, false);
     },
     "xxxxxSSPB0x"},
    // The boxes count, not a letter set behind their back.
    {"P11BoxesOffOverALetter", [](PageSetup &s) { s.SetText(C::Edit2, "xxxxxxxxxxNBC"); },
     "xxxxxSSPB0xBC"},
};

// Compares the whole code, so a change that spills into another position fails too.
// P6FileUnticksBackground is the case where two positions are meant to change: six to 'F' and nine
// to 'x'.
TEST_P(CollectPosition, WritesTheLetterOfItsControl) {
    PageSetup setup;
    GetParam().change(setup);
    setup.CollectLayoutCode();
    EXPECT_EQ(setup.LayoutCode(), GetParam().code);
}

INSTANTIATE_TEST_SUITE_P(Cases, CollectPosition, ::testing::ValuesIn(kCollectCases),
                         [](const auto &info) { return std::string(info.param.name); });

TEST(CollectLayoutCode, LettersAndButtonsAgreeAfterwards) {
    PageSetup setup;
    setup.SetChecked(C::RBTopF, true);
    setup.SetChecked(C::RBBottomF, true);
    setup.CollectLayoutCode();
    EXPECT_EQ(setup.HeaderKind(), SectionKind::File);
    // A collection also updates the enabled states. A header from a file switches off the whole
    // background group, with the picture and colour boxes and Button1, while the footer file
    // switches off Edit6.
    CheckAll(setup, {Enabled(C::Edit7), Disabled(C::BG), Disabled(C::CheckBox5),
                     Disabled(C::RBBackgrPict), Disabled(C::RBBackgrColor), Disabled(C::Edit1),
                     Disabled(C::Edit9), Disabled(C::Button1), Disabled(C::Edit6)});
    setup.SetChecked(C::RBTopS, true);
    setup.CollectLayoutCode();
    // Only the header went back to Standard. The 'B' returns with it although nothing ticked
    // CheckBox5 here, and the footer keeps its 'F'.
    EXPECT_EQ(setup.LayoutCode(), "xxxxxSFPB0x");
    EXPECT_EQ(setup.HeaderKind(), SectionKind::Standard);
    CheckAll(setup, {Disabled(C::Edit7), Enabled(C::BG), Enabled(C::CheckBox5),
                     Enabled(C::RBBackgrPict), Enabled(C::Edit1), Enabled(C::Button1)});
}

// Picture mode is the design choice, so a collection checks Edit1 without further setup. A text
// that names no regular file is replaced by the prompt with three dots, and so is an empty one.
TEST(CollectLayoutCode, PictureModeKeepsOnlyAnExistingFile) {
    TempDir dir;
    const std::string picture = dir.Write("back.gif", "GIF");
    const std::pair<std::string, std::string> cases[] = {
        {picture, picture},
        {dir.File("missing.gif"), "Choose a file..."},
        {dir.Path().string(), "Choose a file..."}, // a folder is no file
        {"", "Choose a file..."}};
    for (const auto &[text, after] : cases) {
        PageSetup setup;
        setup.SetText(C::Edit1, text);
        setup.CollectLayoutCode();
        EXPECT_EQ(setup.BackgroundPicture(), after) << text;
    }
}

TEST(CollectLayoutCode, ColourModeWritesTheColourTheBoxShows) {
    PageSetup setup;
    setup.SetChecked(C::RBBackgrColor, true);
    setup.CollectLayoutCode();
    EXPECT_EQ(setup.BackgroundColorText(), "#FFFFFF"); // the window colour, never chosen
    setup.SetBackgroundColor(0x00CCFFFFu);             // chosen through the colour dialog
    setup.SetText(C::Edit9, "#123456");                // typed by hand afterwards
    // The collection takes the colour from the box and overwrites Edit9 before the typed text can
    // reach the box, so "#123456" is lost. In 0x00CCFFFF the low bytes are red FF and green FF,
    // then blue CC, which gives "#FFFFCC".
    setup.CollectLayoutCode();
    EXPECT_EQ(setup.BackgroundColorText(), "#FFFFCC");
    EXPECT_EQ(setup.BackgroundColor(), 0x00CCFFFFu);
}

TEST(CollectLayoutCode, AlignClickCollectsOnlyWhenTheSelectionChanges) {
    PageSetup setup;
    setup.SetChecked(C::CheckBox1, true);
    setup.SetRemarkAlignIndex(0); // unchanged: no collection
    // Still the ten design letters. Ticking CheckBox1 did not collect either, so the layout code
    // lags behind the boxes until something collects.
    EXPECT_EQ(setup.LayoutCode(), "xxxxxxxxxx");
    setup.SetRemarkAlignIndex(1);
    // The changed selection collects the whole dialog, so the earlier tick of CheckBox1 arrives in
    // the code together with the new align digit.
    EXPECT_EQ(setup.LayoutCode(), "SxxxxSSPB1x");
    // There is no item 5; the selection must stay on the last item.
    setup.SetRemarkAlignIndex(5);
    EXPECT_EQ(setup.RemarkAlignIndex(), 1);
}

// ---- colours and paths ---------------------------------------------------------------

TEST(Colours, ColorToHtmlIsHashAndUpperCaseRedGreenBlue) {
    // A Color holds blue, green and red from the high byte down, so 0x00ABCDEF is written as EF,
    // CD, AB. clWindow is a named system colour rather than a plain value and has to come out as
    // white.
    const std::pair<Color, const char *> cases[] = {{0x000080FFu, "#FF8000"},
                                                    {0x00000000u, "#000000"},
                                                    {0x00CCFFFFu, "#FFFFCC"},
                                                    {0x00ABCDEFu, "#EFCDAB"},
                                                    {clWindow, "#FFFFFF"}};
    for (auto [color, html] : cases)
        EXPECT_EQ(ColorToHtml(color), html) << std::hex << color;
}

TEST(Colours, HtmlToColorReadsThePiecesInEitherCase) {
    // The pieces are taken by place: the first character is skipped, then two each for red, green
    // and blue, and the rest is ignored. They are joined in reverse after "$00", so "#FFF" has red
    // "FF", green "F" and no blue, reads as $00FFF and gives 0xFFF. A text with no pieces leaves
    // $00, which is 0.
    const std::pair<const char *, Color> cases[] = {{"#FF8000", 0x000080FFu},
                                                    {"#ff8000", 0x000080FFu},
                                                    {"#FFCC00", 0x0000CCFFu},
                                                    {"#FFF", 0x00000FFFu},
                                                    {" ", 0u},
                                                    {"", 0u},
                                                    {"#", 0u},
                                                    {"X0000FF", 0x00FF0000u},
                                                    {"#FFCC00zzz", 0x0000CCFFu}};
    for (auto [text, color] : cases)
        EXPECT_EQ(HtmlToColor(text), color) << '"' << text << '"';
}

TEST(Colours, HtmlToColorReportsATextThatIsNotAColour) {
    // The messages show the rearranged pieces, not the input. "Background" splits after its first
    // letter into "ac", "kg" and "ro", and the reverse order gives '$00rokgac'.
    const std::pair<const char *, const char *> cases[] = {
        {"Background", "'$00rokgac' is not a valid integer value"},
        {"#GG0000", "'$000000GG' is not a valid integer value"},
        {"#12 456", "'$0056 412' is not a valid integer value"}};
    for (const auto &c : cases)
        EXPECT_EQ(ErrorText([&] { HtmlToColor(c.first); }), c.second) << c.first;
}

TEST(Colours, EveryHtmlTextComesBackUnchanged) {
    // Holds for six upper-case digits after the '#'; lower-case input would come back in upper
    // case.
    for (const char *html : {"#000000", "#FFFFFF", "#FF8000", "#123ABC", "#0000FF"})
        EXPECT_EQ(ColorToHtml(HtmlToColor(html)), html);
}

TEST(SlashPathTest, TurnsBackslashesOnly) {
    EXPECT_EQ(SlashPath("C:\\web\\back.gif"), "C:/web/back.gif");
    EXPECT_EQ(SlashPath("../index.html"), "../index.html");
    EXPECT_EQ(SlashPath("\\\\srv\\a b\\"), "//srv/a b/");
    EXPECT_EQ(SlashPath(""), "");
}

// ---- the New command ---------------------------------------------------------------

TEST(NewSetup, BlanksTheTextsAndLeavesEverythingElse) {
    PageSetup setup;
    // The code asks for 'B', but its header is a file. The align moving from 0 to 1 runs a
    // collection, which writes 'x' at position nine, and that is why CheckBox5 is expected off
    // below.
    Apply(setup, "SxDTRFSCB1x");
    setup.SetSetupFileName("/x/a.THS");
    setup.SetHint(C::Edit7, "Header Filename = /x/h.txt");
    setup.NewSetup();
    for (C control : kSetupFileOrder) {
        // Edit2 gets nine letters, fewer than the design text has, and Edit5 gets "1", so that the
        // column still converts. The remaining boxes get a single space, not an empty text.
        const char *expected = control == C::Edit2 ? "xxxxxxxxx" : control == C::Edit5 ? "1" : " ";
        EXPECT_EQ(setup.Text(control), expected) << ControlName(control);
    }
    // Apply had set the column to 0 from Edit5, so the 1 comes from NewSetup itself, without a
    // further ApplyLayoutCode.
    EXPECT_EQ(setup.RemarkColumn(), 1);
    // The options keep their state although Edit2 now holds only 'x'. Letters and controls
    // therefore disagree until the next apply or collection.
    CheckAll(setup, {On(C::CheckBox1), On(C::CheckBox4), On(C::RadioButton1), On(C::CheckBox3),
                     On(C::RBTopF), On(C::RBBackgrColor), Off(C::CheckBox5), Hidden(C::Edit1),
                     Disabled(C::BG)});
    EXPECT_EQ(setup.RemarkAlignIndex(), 1);
    EXPECT_EQ(setup.BackgroundColor(), 0u);
    EXPECT_EQ(setup.Caption(), "HTML Page Setup - ");
    EXPECT_EQ(setup.SetupFileName(), "/x/a.THS");
    EXPECT_EQ(setup.Hint(C::Edit7), "Header Filename = /x/h.txt");
}

TEST(NewSetup, ABlankColourIsBlackWithoutError) {
    PageSetup setup;
    // White beforehand, so that the black expected below must come from the blank text: a single
    // space has no colour pieces and reads as 0.
    setup.SetBackgroundColor(0x00FFFFFFu);
    setup.NewSetup();
    EXPECT_NO_THROW(setup.ApplyLayoutCode());
    EXPECT_EQ(setup.BackgroundColor(), 0u);
    // The nine letters NewSetup leaves are filled up to eleven by the apply.
    EXPECT_EQ(setup.LayoutCode(), "xxxxxxxxxxx");
    EXPECT_EQ(setup.RemarkColumn(), 1);
}

// ---- loading ------------------------------------------------------------------------

struct LoadCase {
    const char *name;
    // The raw bytes of the file, not lines, so that cases can mix line ends and leave out the last
    // one.
    std::string bytes;
    std::vector<std::pair<C, const char *>> texts;
};

class LoadReading : public ::testing::TestWithParam<LoadCase> {};

// Each case has a line for Edit5, because a missing or empty column makes the load throw at its
// end. A name must match up to the '=' apart from case: "Edit3 =" and " Edit4=" are not
// recognised, and so in NamesAreNotTrimmed Edit4 stays empty and the later Edit3 line is the one
// that counts.
const LoadCase kLoadCases[] = {
    {"AnyOrderAndCase",
     "edit9=#000000\r\nEDIT3=Acme\r\nEdit5=12\r\neDiT2=xxxxxxxxx0x\r\nEdit6=../up.html\r\n"
     "Edit4=Me\r\nEdit1=p.gif\r\nEdit8=f.txt\r\nEdit7=h.txt\r\n",
     {{C::Edit3, "Acme"},
      {C::Edit4, "Me"},
      {C::Edit5, "12"},
      {C::Edit1, "p.gif"},
      {C::Edit6, "../up.html"},
      {C::Edit7, "h.txt"},
      {C::Edit8, "f.txt"},
      {C::Edit9, "#000000"}}},
    {"FirstLineWins", "Edit5=1\r\nEdit3=First\r\nEdit3=Second\r\n", {{C::Edit3, "First"}}},
    {"ExtraAndBlankLinesIgnored",
     "\r\n[setup]\r\nEdit10=zz\r\nnonsense\r\nEdit5=1\r\n\r\nEdit3=Acme\r\n",
     {{C::Edit3, "Acme"}}},
    {"MissingLinesAreEmpty", "Edit5=1\r\n", {{C::Edit6, ""}, {C::Edit3, ""}, {C::Edit9, ""}}},
    {"OnlyTheFirstEqualsSeparates",
     "Edit5=1\r\nEdit6=page.html?a=b\r\n",
     {{C::Edit6, "page.html?a=b"}}},
    {"NamesAreNotTrimmed",
     "Edit5=1\r\nEdit3 =Spaced\r\n Edit4=Lead\r\nEdit3= kept \r\n",
     {{C::Edit3, " kept "}, {C::Edit4, ""}}},
    {"AnyLineEnd",
     "Edit5=1\nEdit3=Lf\rEdit4=Cr\r\nEdit6=CrLf",
     {{C::Edit3, "Lf"}, {C::Edit4, "Cr"}, {C::Edit6, "CrLf"}}},
    {"ValueMayBeEmpty", "Edit5=1\r\nEdit3=\r\n", {{C::Edit3, ""}}},
};

TEST_P(LoadReading, GivesEachEditBoxItsValue) {
    const auto &c = GetParam();
    TempDir dir;
    PageSetup setup;
    setup.LoadSetup(dir.Write("s.THS", c.bytes));
    for (const auto &[control, text] : c.texts)
        EXPECT_EQ(setup.Text(control), text) << ControlName(control);
    // The caption shows the file name alone, without its folder.
    EXPECT_EQ(setup.Caption(), "HTML Page Setup - s.THS");
}

INSTANTIATE_TEST_SUITE_P(Cases, LoadReading, ::testing::ValuesIn(kLoadCases),
                         [](const auto &info) { return std::string(info.param.name); });

TEST(LoadSetup, MissingFileChangesNothing) {
    TempDir dir;
    PageSetup setup;
    bool told = false;
    setup.SetOnChanged([&] { told = true; });
    // A path that leads to no file is passed over in silence: no exception, no call to the
    // observer and no new caption. A file that exists but cannot be opened is an error instead, as
    // the next test shows.
    setup.LoadSetup(dir.File("none.THS"));
    setup.LoadSetup(dir.Path().string()); // a folder is no setup file
    EXPECT_FALSE(told);
    EXPECT_EQ(setup.Caption(), "HTML Page Setup - ");
    EXPECT_EQ(setup.LayoutCode(), "xxxxxxxxxx");
}

#ifndef _WIN32
// Unreadable through POSIX modes.
TEST(LoadSetup, UnreadableFileReportsAndChangesNothing) {
    // File modes do not stop root from reading, so the open would succeed and the expected error
    // would not come.
    if (geteuid() == 0)
        GTEST_SKIP() << "root reads every file";
    TempDir dir;
    const std::string path = dir.Write("locked.THS", "Edit3=X\r\n");
    // Takes away all permissions of the file. The temporary folder can still be cleared, since
    // deleting a file needs write access to its folder, not to the file.
    chmod(path.c_str(), 0);
    PageSetup setup;
    EXPECT_EQ(ErrorText([&] { setup.LoadSetup(path); }), "Cannot open file " + path);
    // The open fails before a text is replaced, so the design company is still there and not the
    // "X" from the file.
    EXPECT_EQ(setup.Company(), "Corvanth");
    EXPECT_EQ(setup.Caption(), "HTML Page Setup - ");
}
#endif

TEST(LoadSetup, EmptyLayoutCodeTurnsEveryOptionOffAndKeepsTheRadioButtons) {
    TempDir dir;
    PageSetup setup;
    // Selected beforehand to show that the 'x' at position four, filled in for the empty code,
    // leaves the pair as it was.
    setup.SetChecked(C::RadioButton2, true);
    setup.LoadSetup(dir.Write("e.THS", SetupFile({"Edit5=5", "Edit2=", "Edit9=#FFFFFF"})));
    EXPECT_EQ(setup.LayoutCode(), "xxxxxxxxxxx");
    CheckAll(setup, {Off(C::CheckBox1), Off(C::CheckBox2), Off(C::CheckBox3), Off(C::CheckBox4),
                     Off(C::CheckBox5), On(C::RadioButton2), On(C::RBTopS), On(C::RBBottomS),
                     On(C::RBBackgrPict), Disabled(C::RBBackgrPict), Disabled(C::RBBackgrColor),
                     Disabled(C::Edit1), Disabled(C::Edit9), Disabled(C::Button1)});
    EXPECT_EQ(setup.RemarkAlignIndex(), 0);
    EXPECT_EQ(setup.RemarkColumn(), 5);
}

TEST(LoadSetup, AlignPastTheLastItemIsRewrittenOnlyWhenTheAlignChanged) {
    TempDir dir;
    // The '7' lies past the two align items, so it selects item 1. Whether the digit itself
    // survives depends on the align selected before the load.
    const std::string file =
        dir.Write("r.THS", SetupFile({"Edit5=0", "Edit2=STDTRSSCB7x", "Edit9=#FFFFFF"}));
    PageSetup setup;
    setup.LoadSetup(file); // Left before: the click handling collects
    EXPECT_EQ(setup.LayoutCode(), "STDTRSSCB1x");
    EXPECT_EQ(setup.RemarkAlignIndex(), 1);
    setup.LoadSetup(file); // Right already: nothing collects
    EXPECT_EQ(setup.LayoutCode(), "STDTRSSCB7x");
}

TEST(LoadSetup, NestedCollectionRewritesPictureAndColourTexts) {
    TempDir dir;
    // The picture named here does not exist. The first load moves the align from 0 to 1, so the
    // nested collection finds no file and puts the prompt in its place; the second load finds the
    // align at 1 already and leaves the text alone.
    const std::string picture =
        dir.Write("p.THS", SetupFile({"Edit5=0", "Edit2=xxxxxSSPB1x", "Edit1=C:/no/back.gif"}));
    PageSetup setup;
    setup.LoadSetup(picture);
    EXPECT_EQ(setup.BackgroundPicture(), "Choose a file...");
    setup.LoadSetup(picture);
    EXPECT_EQ(setup.BackgroundPicture(), "C:/no/back.gif");

    const std::string colour =
        dir.Write("c.THS", SetupFile({"Edit5=0", "Edit2=xxxxxSSCB0x", "Edit9=#ffcc00"}));
    setup.LoadSetup(colour); // Right before: the align changes
    // The text is the box colour written back in upper case, so the colour of the new file has to
    // be in the box before the align change starts the collection. The other way round, the old
    // colour would overwrite "#ffcc00".
    EXPECT_EQ(setup.BackgroundColorText(), "#FFCC00");
    setup.LoadSetup(colour);
    EXPECT_EQ(setup.BackgroundColorText(), "#ffcc00");
    EXPECT_EQ(setup.BackgroundColor(), 0x0000CCFFu);
}

TEST(LoadSetup, ErrorsComeAfterTheTextsAndCaptionAreLoaded) {
    TempDir dir;
    PageSetup setup;
    // No line for Edit5: its digits join to nothing.
    const std::string noColumn =
        dir.Write("n.THS", SetupFile({"Edit3=Acme", "Edit2=SxxxxxxxB1x", "Edit9=#000000"}));
    // A value to recognise: the file has no column, so 20 must still be there after the failed
    // load.
    setup.SetRemarkColumn(20);
    EXPECT_EQ(ErrorText([&] { setup.LoadSetup(noColumn); }), "'' is not a valid integer value");
    EXPECT_EQ(setup.Company(), "Acme");
    // The caption already names the file whose load ended in an error, and its texts are in the
    // boxes.
    EXPECT_EQ(setup.Caption(), "HTML Page Setup - n.THS");
    EXPECT_TRUE(setup.SpaceAround());
    EXPECT_EQ(setup.RemarkColumn(), 20);

    // The design colour text is no error any more.
    const std::string designColour =
        dir.Write("d.THS", SetupFile({"Edit5=30", "Edit2=xxxxxxxxB0x", "Edit9=Background"}));
    EXPECT_NO_THROW(setup.LoadSetup(designColour));
    EXPECT_EQ(setup.RemarkColumn(), 30);
    // The file's '0' takes the align back from item 1, where the failed load had put it.
    EXPECT_EQ(setup.RemarkAlignIndex(), 0);
}

// ---- saving ---------------------------------------------------------------------------

TEST(SaveSetup, WritesNineLinesInTheDialogsOrder) {
    TempDir dir;
    PageSetup setup;
    // Nothing was collected before, so the file gets the ten letters of the design text as they
    // stand; saving does not extend them.
    setup.SaveSetup(dir.File("design.THS"));
    EXPECT_EQ(ReadBytes(dir.File("design.THS")),
              "Edit3=Corvanth\r\nEdit4=Brellik\r\nEdit5=0\r\nEdit2=xxxxxxxxxx\r\n"
              "Edit1=Choose a file....\r\nEdit7=Header\r\nEdit8=Footer\r\n"
              "Edit6=../index.html\r\nEdit9=Background\r\n");
    // Saving writes "page setup" in lower case where loading writes "Page Setup", so the two
    // captions must not be compared as one text.
    EXPECT_EQ(setup.Caption(), "HTML page setup - design.THS");
    EXPECT_EQ(setup.SetupFileName(), dir.File("design.THS"));
}

TEST(SaveSetup, DefaultSetupOfTheOptionsAndColumnChosenInTheDialog) {
    TempDir dir;
    // The folder given to the constructor is where SaveDefaultSetup puts DefaultSetup.THS.
    PageSetup setup(dir.Path().string());
    setup.SetChecked(C::CheckBox1, true);
    setup.SetChecked(C::CheckBox4, true);
    setup.SetChecked(C::RadioButton1, true);
    setup.SetChecked(C::CheckBox3, true);
    setup.SetChecked(C::RBBackgrColor, true);
    setup.SetBackgroundColor(0x00CCFFFFu);
    // Ticks and the chosen colour are not in the texts until a collection runs, and a save writes
    // the texts. The changes above turn into "SxDTRSSCB0x" and "#FFFFCC".
    setup.CollectLayoutCode();
    setup.SetRemarkColumn(40);
    setup.StoreRemarkColumn(); // "and Save" hands the column over first
    setup.SaveDefaultSetup();
    const std::string path = dir.File("DefaultSetup.THS");
    EXPECT_EQ(ReadBytes(path), "Edit3=Corvanth\r\nEdit4=Brellik\r\nEdit5=40\r\n"
                               "Edit2=SxDTRSSCB0x\r\nEdit1=Choose a file....\r\n"
                               "Edit7=Header\r\nEdit8=Footer\r\nEdit6=../index.html\r\n"
                               "Edit9=#FFFFCC\r\n");
    EXPECT_EQ(setup.Caption(), "HTML page setup - DefaultSetup.THS");
    EXPECT_EQ(setup.SetupFileName(), path);
}

TEST(SaveSetup, SlashesPictureAndExitLinkOnly) {
    TempDir dir;
    PageSetup setup;
    setup.SetText(C::Edit1, "C:\\web\\back.gif");
    setup.SetText(C::Edit6, "..\\index.html");
    // The header file is a path too, but it must keep its backslashes.
    setup.SetText(C::Edit7, "C:\\web\\head.txt");
    setup.SaveSetup(dir.File("s.THS"));
    const Lines lines = {"Edit3=Corvanth",   "Edit4=Brellik",         "Edit5=0",
                         "Edit2=xxxxxxxxxx", "Edit1=C:/web/back.gif", "Edit7=C:\\web\\head.txt",
                         "Edit8=Footer",     "Edit6=../index.html",   "Edit9=Background"};
    EXPECT_EQ(ReadBytes(dir.File("s.THS")), SetupFile(lines));
    EXPECT_EQ(setup.BackgroundPicture(), "C:/web/back.gif"); // the dialog shows it too
    EXPECT_EQ(setup.ExitLink(), "../index.html");
    EXPECT_EQ(setup.HeaderFile(), "C:\\web\\head.txt");
}

TEST(SaveSetup, WritesTheColumnEdit5HoldsNotTheSpinValue) {
    TempDir dir;
    PageSetup setup;
    setup.SetRemarkColumn(60);
    setup.SaveSetup(dir.File("s.THS"));
    // Searching with the line ends on both sides matches the whole line, so a value such as
    // "Edit5=05" would not pass. The 60 stays out of the file because StoreRemarkColumn was not
    // called.
    EXPECT_NE(ReadBytes(dir.File("s.THS")).find("\r\nEdit5=0\r\n"), std::string::npos);
}

TEST(SaveSetup, StoredColumnIsTheSpinValueInDecimalAndNothingElseChanges) {
    PageSetup setup;
    setup.SetRemarkColumn(7);
    // Still the uncollected ten letters; comparing with them afterwards shows that storing the
    // column does not collect.
    const std::string layout = setup.LayoutCode();
    setup.StoreRemarkColumn();
    EXPECT_EQ(setup.Text(C::Edit5), "7");
    EXPECT_EQ(setup.LayoutCode(), layout);
    setup.SetRemarkColumn(100);
    setup.StoreRemarkColumn();
    EXPECT_EQ(setup.Text(C::Edit5), "100");
}

TEST(SaveSetup, WhatTheProgramSavedLoadsBackTheSame) {
    TempDir dir;
    // The picture has to exist: the align change below collects in picture mode and would replace
    // a missing file by the prompt.
    const std::string picture = dir.Write("back.gif", "GIF");
    PageSetup setup;
    setup.SetText(C::Edit1, picture);
    setup.SetText(C::Edit5, "17");
    setup.SetChecked(C::CheckBox2, true);
    setup.SetChecked(C::RBBottomF, true);
    // Does two jobs: it selects Right, and the collection it sets off brings the ticks made above
    // into Edit2 before the save.
    setup.SetRemarkAlignIndex(1);
    setup.SaveSetup(dir.File("a.THS"));
    PageSetup loaded;
    loaded.LoadSetup(dir.File("a.THS"));
    // Loading into a fresh object moves the align from 0 to 1 and so collects once more. The texts
    // still match, because they were saved in collected form and collecting them again changes
    // nothing.
    EXPECT_EQ(loaded.SetupLines(), setup.SetupLines());
    EXPECT_EQ(loaded.LayoutCode(), "xTxxxSFPB1x");
    EXPECT_EQ(loaded.RemarkColumn(), 17);
    EXPECT_TRUE(loaded.RemarkAlignRight());
    EXPECT_EQ(loaded.FooterKind(), SectionKind::File);
}

// Letter 11 from a file ticks the marks' boxes; saved again (and collected
// on the way, as any click in the dialog does) the file keeps its bytes. A
// setup of ten letters, written before the marks existed, only gains the
// spare 'x' it has always gained.
struct MarksFileCase {
    const char *name;
    const char *code;
    // The Edit2 value expected after load, collection and save; it differs from code only for the
    // ten-letter setup.
    const char *saved;
    bool numbers;
    bool links;
};

class MarksThroughTheFile : public ::testing::TestWithParam<MarksFileCase> {};

// In AlignChangedOnLoad the digit '1' sets off a collection in the middle of the load. The 'A'
// survives only if both boxes are ticked by then, since a collection with both boxes off would
// write 'x' over it.
const MarksFileCase kMarksFileCases[] = {
    {"Numbers", "SxxxxSSPB0N", "SxxxxSSPB0N", true, false},
    {"Links", "SxxxxSSPB0L", "SxxxxSSPB0L", false, true},
    {"Both", "SxxxxSSPB0A", "SxxxxSSPB0A", true, true},
    {"Neither", "SxxxxSSPB0x", "SxxxxSSPB0x", false, false},
    {"OtherLetterStays", "SxxxxSSPB0n", "SxxxxSSPB0n", false, false},
    {"OldTenLetters", "SxxxxSSPB0", "SxxxxSSPB0x", false, false},
    {"AlignChangedOnLoad", "SxxxxSSPB1A", "SxxxxSSPB1A", true, true},
};

TEST_P(MarksThroughTheFile, TicksTheBoxesAndSavesTheSameLetter) {
    const auto &c = GetParam();
    TempDir dir;
    // Builds all nine lines in the order SaveSetup uses, so one helper makes both the input and
    // the expected output. Edit1 has the prompt with three dots and Edit9 has upper-case digits,
    // because a collection leaves these as they are; the design text with four dots would be
    // replaced.
    const auto file = [](const std::string &code) {
        return SetupFile({"Edit3=Corvanth", "Edit4=Brellik", "Edit5=0", "Edit2=" + code,
                          "Edit1=Choose a file...", "Edit7=Header", "Edit8=Footer",
                          "Edit6=../index.html", "Edit9=#FFFFFF"});
    };
    PageSetup setup;
    setup.LoadSetup(dir.Write("in.THS", file(c.code)));
    EXPECT_EQ(setup.LineNumbers(), c.numbers);
    EXPECT_EQ(setup.LineLinks(), c.links);
    setup.CollectLayoutCode();
    setup.SaveSetup(dir.File("out.THS"));
    EXPECT_EQ(ReadBytes(dir.File("out.THS")), file(c.saved));
}

INSTANTIATE_TEST_SUITE_P(Cases, MarksThroughTheFile, ::testing::ValuesIn(kMarksFileCases),
                         [](const auto &info) { return std::string(info.param.name); });

TEST(SaveSetup, TickedMarksAreSavedAndClearedOnesLeaveTodaysFile) {
    TempDir dir;
    // Collected and saved without touching the boxes, this gives the bytes that ticking and
    // clearing them again must reproduce.
    PageSetup before;
    before.CollectLayoutCode();
    before.SaveSetup(dir.File("before.THS"));

    PageSetup setup;
    // Collects first, because SetChecked alone does not change the letters. The same object runs
    // through all four steps, so each letter must replace the one before: 'N', 'A', 'L' and at
    // last 'x'.
    const auto saved = [&](const char *name) {
        setup.CollectLayoutCode();
        setup.SaveSetup(dir.File(name));
        return ReadBytes(dir.File(name));
    };
    setup.SetChecked(C::CheckBoxNumbers, true);
    EXPECT_NE(saved("n.THS").find("\r\nEdit2=xxxxxSSPB0N\r\n"), std::string::npos);
    setup.SetChecked(C::CheckBoxLinks, true);
    EXPECT_NE(saved("a.THS").find("\r\nEdit2=xxxxxSSPB0A\r\n"), std::string::npos);
    setup.SetChecked(C::CheckBoxNumbers, false);
    EXPECT_NE(saved("l.THS").find("\r\nEdit2=xxxxxSSPB0L\r\n"), std::string::npos);
    setup.SetChecked(C::CheckBoxLinks, false);
    EXPECT_EQ(saved("x.THS"), ReadBytes(dir.File("before.THS")));
}

TEST(SaveSetup, FailedWriteHasSlashedAndNamedButKeepsTheCaption) {
    TempDir dir;
    PageSetup setup;
    setup.SetText(C::Edit1, "a\\b.gif");
    // SaveSetup does not create the missing folder, so opening the file for writing fails.
    const std::string path = dir.File("no-such-folder/s.THS");
    EXPECT_EQ(ErrorText([&] { setup.SaveSetup(path); }), "Cannot create file " + path);
    // The slashes are turned and the file name is taken over before the write, and both stay after
    // the error. The caption changes only once the write has succeeded, so it still has its design
    // text.
    EXPECT_EQ(setup.BackgroundPicture(), "a/b.gif");
    EXPECT_EQ(setup.SetupFileName(), path);
    EXPECT_EQ(setup.Caption(), "HTML Page Setup - ");
}
