// The one live page setup: the state of every control of the page setup
// dialog that carries an option or a text, the packed option letters
// LayoutCode, and the setup file (.THS) they travel in.
//
// The dialog's controls are the record, so the record models them one by one
// (text, ticked or selected, enabled, shown, hint, Edit9's colour, the align
// group's index, the spin value). The dialog mirrors this state both ways; the
// formatter and the page builder read it through the accessors at the moment
// they run.
#pragma once

#include "core/page/PageChoices.h"

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace quillon {

// A colour: red in bits 0 to 7, green in 8 to 15, blue in 16 to 23. A set top
// bit marks a reference to a system colour, whose index is in the low byte.
using Color = std::uint32_t;
inline constexpr Color kSystemColorFlag = 0x80000000u;
// The default background of an edit box.
inline constexpr Color clWindow = kSystemColorFlag | 5u;
// The value a system colour stands for now (the window colour is white); a
// plain colour is returned as it is.
Color ResolveSystemColor(Color color);

// "#" and red, green and blue as two upper-case hexadecimal digits each.
std::string ColorToHtml(Color color);
// The inverse, piece by piece: positions 2-3 red, 4-5 green, 6-7 blue, joined
// behind "$00" as blue, green, red and read as a hexadecimal number. A short
// text gives short pieces (" " and "" are black). Throws NotAnIntegerError with the
// joined text when it is not a hexadecimal number.
Color HtmlToColor(std::string_view text);
// Every "\" becomes "/".
std::string SlashPath(std::string_view path);

// The controls of the page setup dialog that the record carries.
enum class SetupControl {
    Edit1,           // BackgroundPicture
    Edit2,           // LayoutCode (hidden, disabled, read-only)
    Edit3,           // Company
    Edit4,           // Designer
    Edit5,           // RemarkColumn in the setup file (hidden, disabled)
    Edit6,           // ExitLink
    Edit7,           // HeaderFile
    Edit8,           // FooterFile
    Edit9,           // BackgroundColor; also shows the colour as its own
    CheckBox1,       // SpaceAround
    CheckBox2,       // TabToSpace
    CheckBox3,       // RemarksFixed
    CheckBox4,       // DownloadButton
    CheckBox5,       // BackgroundOn (hidden)
    RadioButton1,    // download Top
    RadioButton2,    // download Bottom
    RBTopS,          // header Standard
    RBTopF,          // header File
    RBBottomS,       // footer Standard
    RBBottomF,       // footer File
    RBBackgrPict,    // background Picture
    RBBackgrColor,   // background Color
    RadioGroup1,     // RemarkAlign: item 0 "Left", item 1 "Right"
    SpinEdit1,       // RemarkColumn, 0 to 100
    Button1,         // browses for the picture or the colour
    Button2,         // browses for ExitLink
    Button3,         // browses for HeaderFile
    Button4,         // browses for FooterFile
    BG,              // the label "Background"
    CheckBoxNumbers, // LineNumbers
    CheckBoxLinks,   // LineLinks
};
inline constexpr int kSetupControlCount = static_cast<int>(SetupControl::CheckBoxLinks) + 1;

// The designer name of a control ("Edit3", "RBTopS", ...).
const char *ControlName(SetupControl control);

// The nine edit boxes in the order in which the dialog holds them: the order
// of the lines of a setup file.
inline constexpr std::array<SetupControl, 9> kSetupFileOrder = {
    SetupControl::Edit3, SetupControl::Edit4, SetupControl::Edit5,
    SetupControl::Edit2, SetupControl::Edit1, SetupControl::Edit7,
    SetupControl::Edit8, SetupControl::Edit6, SetupControl::Edit9};

enum class SectionKind { Standard, File };

class PageSetup {
  public:
    // exeFolder: where DefaultSetup.THS is written by SaveDefaultSetup.
    explicit PageSetup(std::string exeFolder = {});

    void SetExeFolder(std::string exeFolder) { exeFolder_ = std::move(exeFolder); }
    const std::string &ExeFolder() const { return exeFolder_; }
    // Where SaveDefaultSetup writes.
    std::string DefaultSetupPath() const;

    // Called once after every operation or setter that changed the state
    // (after the outermost one when they nest, and also when one stops on an
    // error), so the dialog can refresh its controls. Must not throw.
    void SetOnChanged(std::function<void()> onChanged) { onChanged_ = std::move(onChanged); }

    // ---- the controls ------------------------------------------------------
    const std::string &Text(SetupControl control) const;
    bool Checked(SetupControl control) const; // ticked or selected
    bool Enabled(SetupControl control) const;
    bool Visible(SetupControl control) const;
    const std::string &Hint(SetupControl control) const;
    Color BackgroundColor() const { return backgroundColor_; }
    int RemarkAlignIndex() const { return remarkAlignIndex_; }
    const std::string &Caption() const { return caption_; }
    const std::string &SetupFileName() const { return setupFileName_; }

    // What the user and the browse commands change. Selecting a radio button
    // deselects the other of its pair, as the dialog's button groups do.
    void SetText(SetupControl control, std::string text);
    void SetChecked(SetupControl control, bool checked);
    void SetHint(SetupControl control, std::string hint);
    void SetBackgroundColor(Color color);
    // Selects an item of the align group (an index past the last item selects
    // the last one). When the selection changes, the group's click handling
    // runs CollectLayoutCode, as a click by the user does.
    void SetRemarkAlignIndex(int index);
    // Held within 0 to 100.
    void SetRemarkColumn(int value);
    void SetSetupFileName(std::string fileName);

    // ---- operations ----------------------------------------------------------
    // Sets the option controls from LayoutCode, Edit9's colour from
    // BackgroundColor and the spin box from Edit5. Throws NotAnIntegerError for an
    // Edit5 without digits (or beyond 2147483647); a BackgroundColor that is
    // not a colour leaves Edit9's colour as it is and raises nothing.
    void ApplyLayoutCode();
    // Rebuilds LayoutCode from the option controls and runs ApplyLayoutCode.
    void CollectLayoutCode();
    // Loads a setup file; a missing file changes nothing. Throws
    // FileOpenError, or what ApplyLayoutCode throws after the texts and the
    // caption have been loaded.
    void LoadSetup(const std::string &fileName);
    // Turns the backslashes of Edit1 and Edit6 into slashes, takes fileName as
    // SetupFileName and writes the nine lines. Throws FileCreateError.
    void SaveSetup(const std::string &fileName);
    // SaveSetup to DefaultSetup.THS beside the program.
    void SaveDefaultSetup();
    // The File menu's New: every edit box " ", the spin box 1, Edit2 nine x,
    // Edit5 "1"; nothing else changes.
    void NewSetup();
    // "and &Save" first hands the spin box's value to Edit5, written in
    // decimal, so that the column travels in the setup file.
    void StoreRemarkColumn();
    // The nine lines SaveSetup would write now (name "=" text).
    std::vector<std::string> SetupLines() const;

    // ---- what the formatter and the page builder read ----------------------
    bool SpaceAround() const { return Checked(SetupControl::CheckBox1); }
    bool TabToSpace() const { return Checked(SetupControl::CheckBox2); }
    bool RemarksFixed() const { return Checked(SetupControl::CheckBox3); }
    bool DownloadButton() const { return Checked(SetupControl::CheckBox4); }
    // The listing's marks: a number beside each line, and line anchors with
    // label links. Letter 11 of LayoutCode carries them ('N', 'L', 'A' both).
    bool LineNumbers() const { return Checked(SetupControl::CheckBoxNumbers); }
    bool LineLinks() const { return Checked(SetupControl::CheckBoxLinks); }
    DownloadPlace DownloadButtonPlace() const;
    // Letters 6 and 7 of LayoutCode ('\0' when the text is shorter); 'S' means
    // the standard header or footer, any other letter the file.
    char HeaderKindLetter() const { return LayoutLetter(6); }
    char FooterKindLetter() const { return LayoutLetter(7); }
    SectionKind HeaderKind() const;
    SectionKind FooterKind() const;
    // From the radio buttons "Picture" and "Color", not from LayoutCode.
    BackgroundKind ChosenBackground() const;
    // Left is index 0, any other index Right.
    bool RemarkAlignRight() const { return remarkAlignIndex_ != 0; }
    int RemarkColumn() const { return remarkColumn_; }
    const std::string &BackgroundPicture() const { return Text(SetupControl::Edit1); }
    const std::string &LayoutCode() const { return Text(SetupControl::Edit2); }
    const std::string &Company() const { return Text(SetupControl::Edit3); }
    const std::string &Designer() const { return Text(SetupControl::Edit4); }
    const std::string &ExitLink() const { return Text(SetupControl::Edit6); }
    const std::string &HeaderFile() const { return Text(SetupControl::Edit7); }
    const std::string &FooterFile() const { return Text(SetupControl::Edit8); }
    const std::string &BackgroundColorText() const { return Text(SetupControl::Edit9); }

  private:
    struct ControlState {
        std::string text;
        std::string hint;
        bool checked = false;
        bool enabled = true;
        bool visible = true;
    };

    // Holds the change notice back until the outermost operation ends.
    class ChangeScope {
      public:
        explicit ChangeScope(PageSetup &setup);
        ~ChangeScope();
        ChangeScope(const ChangeScope &) = delete;
        ChangeScope &operator=(const ChangeScope &) = delete;

      private:
        PageSetup &setup_;
    };

    ControlState &State(SetupControl control);
    const ControlState &State(SetupControl control) const;
    char LayoutLetter(std::size_t position) const;
    void Put(SetupControl control, std::string text);
    void Tick(SetupControl control, bool checked);
    void Select(SetupControl on, SetupControl off);
    void Enable(SetupControl control, bool enabled);
    void Show(SetupControl control, bool visible);
    void RemarkAlignClicked();

    std::array<ControlState, kSetupControlCount> controls_;
    Color backgroundColor_ = clWindow;
    int remarkAlignIndex_ = 0;
    int remarkColumn_ = 0;
    std::string caption_;
    std::string setupFileName_;
    std::string exeFolder_;
    std::function<void()> onChanged_;
    int changeDepth_ = 0;
    bool changed_ = false;
};

} // namespace quillon
