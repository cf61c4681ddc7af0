#include "core/setup/PageSetup.h"

#include "core/DataFiles.h"
#include "core/text/TextFile.h"
#include "system/Errors.h"
#include "system/Paths.h"

#include <cstdio>
#include <optional>

namespace quillon {

namespace {

using C = SetupControl;

constexpr std::size_t kLayoutLength = 11; // ten letters and the listing's marks
constexpr std::size_t kMarksPosition = 11;
constexpr int kRadioGroup1LastItem = 1; // "Left", "Right"
constexpr int kSpinMin = 0;
constexpr int kSpinMax = 100;
constexpr Color kWindowColorIndex = 5;

// The letters of position 11 that ask for marks: 'N' numbers, 'L' links, 'A'
// both. Any other one asks for none, and a collection leaves it standing.
bool IsMarksLetter(char letter) {
    return letter == 'N' || letter == 'L' || letter == 'A';
}

const char *const kControlNames[kSetupControlCount] = {
    "Edit1",        "Edit2",     "Edit3",        "Edit4",         "Edit5",       "Edit6",
    "Edit7",        "Edit8",     "Edit9",        "CheckBox1",     "CheckBox2",   "CheckBox3",
    "CheckBox4",    "CheckBox5", "RadioButton1", "RadioButton2",  "RBTopS",      "RBTopF",
    "RBBottomS",    "RBBottomF", "RBBackgrPict", "RBBackgrColor", "RadioGroup1", "SpinEdit1",
    "Button1",      "Button2",   "Button3",      "Button4",       "BG",          "CheckBoxNumbers",
    "CheckBoxLinks"};

// The other button of a radio pair; the control itself when it has none.
SetupControl Partner(SetupControl control) {
    switch (control) {
    case C::RadioButton1:
        return C::RadioButton2;
    case C::RadioButton2:
        return C::RadioButton1;
    case C::RBTopS:
        return C::RBTopF;
    case C::RBTopF:
        return C::RBTopS;
    case C::RBBottomS:
        return C::RBBottomF;
    case C::RBBottomF:
        return C::RBBottomS;
    case C::RBBackgrPict:
        return C::RBBackgrColor;
    case C::RBBackgrColor:
        return C::RBBackgrPict;
    default:
        return control;
    }
}

char Lower(char c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

bool SameName(std::string_view a, std::string_view b) {
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (Lower(a[i]) != Lower(b[i]))
            return false;
    return true;
}

int HexDigit(char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    return -1;
}

// Every decimal digit of text, in order, read as one integer. No digit at all,
// or a number beyond the integer range, is not a valid integer value.
int ColumnFromDigits(std::string_view text) {
    std::string digits;
    for (char c : text)
        if (c >= '0' && c <= '9')
            digits += c;
    if (digits.empty())
        throw NotAnIntegerError(digits);
    long long value = 0;
    for (char c : digits) {
        value = value * 10 + (c - '0');
        if (value > 2147483647LL)
            throw NotAnIntegerError(digits);
    }
    return static_cast<int>(value);
}

} // namespace

Color ResolveSystemColor(Color color) {
    if ((color & kSystemColorFlag) == 0)
        return color;
    // Only the window colour is ever asked for; like the system, an unknown
    // index gives black.
    return (color & 0xFFu) == kWindowColorIndex ? 0xFFFFFFu : 0x000000u;
}

std::string ColorToHtml(Color color) {
    const Color rgb = ResolveSystemColor(color);
    char text[8];
    std::snprintf(text, sizeof text, "#%02X%02X%02X", static_cast<unsigned>(rgb & 0xFFu),
                  static_cast<unsigned>((rgb >> 8) & 0xFFu),
                  static_cast<unsigned>((rgb >> 16) & 0xFFu));
    return text;
}

Color HtmlToColor(std::string_view text) {
    // The two characters from position pos (counted from 1), fewer or none
    // where the text is shorter.
    const auto piece = [text](std::size_t pos) {
        return pos <= text.size() ? text.substr(pos - 1, 2) : std::string_view{};
    };
    std::string joined = "$00";
    joined += piece(6); // blue
    joined += piece(4); // green
    joined += piece(2); // red
    Color value = 0;
    for (std::size_t i = 1; i < joined.size(); ++i) {
        const int digit = HexDigit(joined[i]);
        if (digit < 0)
            throw NotAnIntegerError(joined);
        value = value * 16 + static_cast<Color>(digit);
    }
    return value;
}

std::string SlashPath(std::string_view path) {
    std::string result(path);
    for (char &c : result)
        if (c == '\\')
            c = '/';
    return result;
}

const char *ControlName(SetupControl control) {
    return kControlNames[static_cast<int>(control)];
}

// ---- the record ---------------------------------------------------------------

PageSetup::PageSetup(std::string exeFolder) : exeFolder_(std::move(exeFolder)) {
    // The dialog's design state.
    struct DesignText {
        SetupControl control;
        std::string_view text;
        std::string_view hint;
    };
    static constexpr DesignText kDesignTexts[] = {
        {C::Edit1, "Choose a file....", "Background  picture"},
        {C::Edit2, "xxxxxxxxxx", {}},
        {C::Edit3, "Corvanth", {}},
        {C::Edit4, "Brellik", {}},
        {C::Edit5, "0", {}},
        {C::Edit6, "../index.html", "HTML file for page exit link"},
        {C::Edit7, "Header", "Page Header"},
        {C::Edit8, "Footer", "Page Footer"},
        {C::Edit9, "Background", {}},
    };
    // Built whole and moved in: GCC 12 at -O3 takes an assignment from a
    // literal here for an overlapping copy (-Wrestrict) and warns falsely.
    for (const DesignText &row : kDesignTexts) {
        State(row.control).text = std::string(row.text);
        State(row.control).hint = std::string(row.hint);
    }
    for (SetupControl hidden : {C::Edit2, C::Edit5, C::CheckBox5})
        State(hidden).visible = false;
    State(C::Edit2).enabled = false;
    State(C::Edit5).enabled = false;
    // The header and footer buttons say Standard while LayoutCode still says
    // x for both; they meet at the first collection or load.
    State(C::RBTopS).checked = true;
    State(C::RBBottomS).checked = true;
    State(C::RBBackgrPict).checked = true;
    caption_ = "HTML Page Setup - ";
}

std::string PageSetup::DefaultSetupPath() const {
    return DataFileForWriting(exeFolder_, "DefaultSetup.THS");
}

PageSetup::ChangeScope::ChangeScope(PageSetup &setup) : setup_(setup) {
    ++setup_.changeDepth_;
}

PageSetup::ChangeScope::~ChangeScope() {
    if (--setup_.changeDepth_ != 0 || !setup_.changed_)
        return;
    setup_.changed_ = false;
    if (setup_.onChanged_) {
        try {
            setup_.onChanged_();
        } catch (...) {
            // A refresh that fails must not hide the operation's own outcome.
        }
    }
}

PageSetup::ControlState &PageSetup::State(SetupControl control) {
    return controls_[static_cast<std::size_t>(control)];
}

const PageSetup::ControlState &PageSetup::State(SetupControl control) const {
    return controls_[static_cast<std::size_t>(control)];
}

const std::string &PageSetup::Text(SetupControl control) const {
    return State(control).text;
}
bool PageSetup::Checked(SetupControl control) const {
    return State(control).checked;
}
bool PageSetup::Enabled(SetupControl control) const {
    return State(control).enabled;
}
bool PageSetup::Visible(SetupControl control) const {
    return State(control).visible;
}
const std::string &PageSetup::Hint(SetupControl control) const {
    return State(control).hint;
}

char PageSetup::LayoutLetter(std::size_t position) const {
    const std::string &code = LayoutCode();
    return position <= code.size() ? code[position - 1] : '\0';
}

void PageSetup::Put(SetupControl control, std::string text) {
    ControlState &state = State(control);
    if (state.text != text) {
        state.text = std::move(text);
        changed_ = true;
    }
}

void PageSetup::Tick(SetupControl control, bool checked) {
    ControlState &state = State(control);
    if (state.checked != checked) {
        state.checked = checked;
        changed_ = true;
    }
}

void PageSetup::Select(SetupControl on, SetupControl off) {
    Tick(on, true);
    Tick(off, false);
}

void PageSetup::Enable(SetupControl control, bool enabled) {
    ControlState &state = State(control);
    if (state.enabled != enabled) {
        state.enabled = enabled;
        changed_ = true;
    }
}

void PageSetup::Show(SetupControl control, bool visible) {
    ControlState &state = State(control);
    if (state.visible != visible) {
        state.visible = visible;
        changed_ = true;
    }
}

void PageSetup::SetText(SetupControl control, std::string text) {
    ChangeScope scope(*this);
    Put(control, std::move(text));
}

void PageSetup::SetChecked(SetupControl control, bool checked) {
    ChangeScope scope(*this);
    Tick(control, checked);
    const SetupControl partner = Partner(control);
    if (checked && partner != control)
        Tick(partner, false);
}

void PageSetup::SetHint(SetupControl control, std::string hint) {
    ChangeScope scope(*this);
    ControlState &state = State(control);
    if (state.hint != hint) {
        state.hint = std::move(hint);
        changed_ = true;
    }
}

void PageSetup::SetBackgroundColor(Color color) {
    ChangeScope scope(*this);
    if (backgroundColor_ != color) {
        backgroundColor_ = color;
        changed_ = true;
    }
}

void PageSetup::SetRemarkAlignIndex(int index) {
    ChangeScope scope(*this);
    if (index < 0)
        index = 0;
    if (index > kRadioGroup1LastItem)
        index = kRadioGroup1LastItem;
    if (index == remarkAlignIndex_)
        return;
    remarkAlignIndex_ = index;
    changed_ = true;
    RemarkAlignClicked();
}

void PageSetup::RemarkAlignClicked() {
    CollectLayoutCode();
}

void PageSetup::SetRemarkColumn(int value) {
    ChangeScope scope(*this);
    if (value < kSpinMin)
        value = kSpinMin;
    if (value > kSpinMax)
        value = kSpinMax;
    if (remarkColumn_ != value) {
        remarkColumn_ = value;
        changed_ = true;
    }
}

void PageSetup::SetSetupFileName(std::string fileName) {
    ChangeScope scope(*this);
    if (setupFileName_ != fileName) {
        setupFileName_ = std::move(fileName);
        changed_ = true;
    }
}

// ---- LayoutCode ---------------------------------------------------------------

void PageSetup::ApplyLayoutCode() {
    ChangeScope scope(*this);
    std::string code = LayoutCode();
    while (code.size() < kLayoutLength)
        code += 'x';
    Put(C::Edit2, code);
    const auto letter = [&code](std::size_t position) { return code[position - 1]; };

    Tick(C::CheckBox1, letter(1) == 'S');
    Tick(C::CheckBox2, letter(2) == 'T');

    const bool download = letter(3) == 'D';
    Tick(C::CheckBox4, download);
    Enable(C::RadioButton1, download);
    Enable(C::RadioButton2, download);

    if (letter(4) == 'T')
        Select(C::RadioButton1, C::RadioButton2);
    else if (letter(4) == 'B')
        Select(C::RadioButton2, C::RadioButton1);

    const bool fixed = letter(5) == 'R';
    Tick(C::CheckBox3, fixed);
    Enable(C::SpinEdit1, fixed);

    // A header file brings its own body line, so the background controls go
    // grey with it.
    if (letter(6) == 'S' || letter(6) == 'F') {
        const bool standard = letter(6) == 'S';
        Select(standard ? C::RBTopS : C::RBTopF, standard ? C::RBTopF : C::RBTopS);
        Enable(C::Edit7, !standard);
        Enable(C::Button3, !standard);
        Enable(C::CheckBox5, standard);
        Enable(C::BG, standard);
    }

    // The exit link belongs to the standard footer only.
    if (letter(7) == 'S' || letter(7) == 'F') {
        const bool standard = letter(7) == 'S';
        Select(standard ? C::RBBottomS : C::RBBottomF, standard ? C::RBBottomF : C::RBBottomS);
        Enable(C::Edit8, !standard);
        Enable(C::Button4, !standard);
        Enable(C::Edit6, standard);
        Enable(C::Button2, standard);
    }

    if (letter(8) == 'P' || letter(8) == 'C') {
        const bool picture = letter(8) == 'P';
        Select(picture ? C::RBBackgrPict : C::RBBackgrColor,
               picture ? C::RBBackgrColor : C::RBBackgrPict);
        Show(C::Edit1, picture);
        Show(C::Edit9, !picture);
    }

    // Before the align below: a changed align collects, and that collection
    // must find the boxes as this code has them.
    const char marks = letter(kMarksPosition);
    Tick(C::CheckBoxNumbers, marks == 'N' || marks == 'A');
    Tick(C::CheckBoxLinks, marks == 'L' || marks == 'A');

    // A colour text that is not a colour (the design text "Background" is
    // one) leaves the box's colour as it is. Stopping here used to leave the
    // setup half applied and greeted a fresh start with an error on the very
    // first option click.
    try {
        const Color color = HtmlToColor(BackgroundColorText());
        if (backgroundColor_ != color) {
            backgroundColor_ = color;
            changed_ = true;
        }
    } catch (const NotAnIntegerError &) {
    }

    if (letter(9) == 'B' || letter(9) == 'x') {
        const bool on = letter(9) == 'B';
        Tick(C::CheckBox5, on);
        for (SetupControl control :
             {C::RBBackgrPict, C::RBBackgrColor, C::Edit1, C::Edit9, C::Button1})
            Enable(control, on);
    }

    // A changed align runs the group's click handling and so a whole
    // collection, nested here; that one writes the align it finds, so its own
    // application changes nothing more.
    const char align = letter(10);
    SetRemarkAlignIndex(align >= '0' && align <= '9' ? align - '0' : 0);

    SetRemarkColumn(ColumnFromDigits(Text(C::Edit5)));
}

void PageSetup::CollectLayoutCode() {
    ChangeScope scope(*this);
    std::string code = LayoutCode();
    while (code.size() < kLayoutLength)
        code += 'x';
    const auto set = [&code](std::size_t position, char letter) { code[position - 1] = letter; };

    set(1, Checked(C::CheckBox1) ? 'S' : 'x');
    set(2, Checked(C::CheckBox2) ? 'T' : 'x');
    set(5, Checked(C::CheckBox3) ? 'R' : 'x');
    set(3, Checked(C::CheckBox4) ? 'D' : 'x');

    // The background is on exactly when the header is the standard one.
    if (Checked(C::RBTopF)) {
        set(6, 'F');
        Tick(C::CheckBox5, false);
    }
    if (Checked(C::RBTopS)) {
        set(6, 'S');
        Tick(C::CheckBox5, true);
    }
    set(9, Checked(C::CheckBox5) ? 'B' : 'x');

    if (Checked(C::RBBackgrPict)) {
        set(8, 'P');
        if (!FileExists(BackgroundPicture()))
            Put(C::Edit1, "Choose a file...");
    }
    if (Checked(C::RBBackgrColor)) {
        set(8, 'C');
        // The text follows the colour the box shows.
        Put(C::Edit9, ColorToHtml(backgroundColor_));
    }

    if (Checked(C::RBBottomS))
        set(7, 'S');
    if (Checked(C::RBBottomF))
        set(7, 'F');

    if (Checked(C::RadioButton1))
        set(4, 'T');
    if (Checked(C::RadioButton2))
        set(4, 'B');

    set(10, std::to_string(remarkAlignIndex_).front());

    // With both marks off a setup keeps the letter it came with, so one made
    // before the marks existed is saved as it was.
    const bool numbers = Checked(C::CheckBoxNumbers);
    const bool links = Checked(C::CheckBoxLinks);
    if (numbers || links)
        set(kMarksPosition, numbers && links ? 'A' : numbers ? 'N' : 'L');
    else if (IsMarksLetter(code[kMarksPosition - 1]))
        set(kMarksPosition, 'x');

    Put(C::Edit2, code);
    ApplyLayoutCode();
}

// ---- the setup file -----------------------------------------------------------

void PageSetup::LoadSetup(const std::string &fileName) {
    if (!FileExists(fileName))
        return;
    const std::vector<std::string> lines = ReadTextLines(fileName);

    // The first line whose text before its first "=" is the name, in any
    // letter case and without trimming, gives everything after that "=".
    std::array<std::optional<std::string>, kSetupFileOrder.size()> values;
    for (const std::string &line : lines) {
        const std::size_t eq = line.find('=');
        if (eq == std::string::npos)
            continue;
        const std::string_view name(line.data(), eq);
        for (std::size_t i = 0; i < kSetupFileOrder.size(); ++i) {
            if (!values[i] && SameName(name, ControlName(kSetupFileOrder[i]))) {
                values[i] = line.substr(eq + 1);
                break;
            }
        }
    }

    ChangeScope scope(*this);
    for (std::size_t i = 0; i < kSetupFileOrder.size(); ++i)
        Put(kSetupFileOrder[i], values[i].value_or(std::string()));
    const std::string caption = "HTML Page Setup - " + ExtractFileName(fileName);
    if (caption_ != caption) {
        caption_ = caption;
        changed_ = true;
    }
    ApplyLayoutCode();
}

std::vector<std::string> PageSetup::SetupLines() const {
    std::vector<std::string> lines;
    lines.reserve(kSetupFileOrder.size());
    for (SetupControl control : kSetupFileOrder) {
        const bool slashed = control == C::Edit1 || control == C::Edit6;
        lines.push_back(std::string(ControlName(control)) + "=" +
                        (slashed ? SlashPath(Text(control)) : Text(control)));
    }
    return lines;
}

void PageSetup::SaveSetup(const std::string &fileName) {
    ChangeScope scope(*this);
    Put(C::Edit1, SlashPath(Text(C::Edit1)));
    Put(C::Edit6, SlashPath(Text(C::Edit6)));
    SetSetupFileName(fileName);
    WriteTextLines(fileName, SetupLines());
    const std::string caption = "HTML page setup - " + ExtractFileName(fileName);
    if (caption_ != caption) {
        caption_ = caption;
        changed_ = true;
    }
}

void PageSetup::SaveDefaultSetup() {
    SaveSetup(DefaultSetupPath());
}

void PageSetup::NewSetup() {
    ChangeScope scope(*this);
    for (SetupControl control : kSetupFileOrder)
        Put(control, " ");
    SetRemarkColumn(1);
    Put(C::Edit2, "xxxxxxxxx");
    Put(C::Edit5, "1");
}

void PageSetup::StoreRemarkColumn() {
    ChangeScope scope(*this);
    Put(C::Edit5, std::to_string(remarkColumn_));
}

// ---- readers --------------------------------------------------------------------

DownloadPlace PageSetup::DownloadButtonPlace() const {
    if (Checked(C::RadioButton1))
        return DownloadPlace::Top;
    if (Checked(C::RadioButton2))
        return DownloadPlace::Bottom;
    return DownloadPlace::None;
}

SectionKind PageSetup::HeaderKind() const {
    return HeaderKindLetter() == 'S' ? SectionKind::Standard : SectionKind::File;
}

SectionKind PageSetup::FooterKind() const {
    return FooterKindLetter() == 'S' ? SectionKind::Standard : SectionKind::File;
}

BackgroundKind PageSetup::ChosenBackground() const {
    if (Checked(C::RBBackgrPict))
        return BackgroundKind::Picture;
    if (Checked(C::RBBackgrColor))
        return BackgroundKind::Color;
    return BackgroundKind::None;
}

} // namespace quillon
