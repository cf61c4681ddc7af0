/*
 * Carries out the Platform requests with Qt's dialogs and desktop services. Texts come in as UTF-8
 * and are converted on the way to Qt; paths go through the QtText helpers instead, so that a
 * chosen name comes back as the file system's bytes. The file dialogs share one routine that
 * applies the settings, and they and the folder dialog read their result through one more, where a
 * cancel becomes an empty optional. Help goes to a handler set from outside, with a message box
 * standing in until there is one.
 */
#include "desktop/platform/QtPlatform.h"

#include "desktop/platform/QtText.h"
#include "desktop/platform/WindowPlacement.h"

#include <QClipboard>
#include <QColorDialog>
#include <QDesktopServices>
#include <QDialog>
#include <QFileDialog>
#include <QGuiApplication>
#include <QMessageBox>
#include <QStringList>
#include <QTimer>
#include <QUrl>

namespace quillon {

// "Task Files (*.TSK)|*.TSK" becomes "Task Files (*.TSK *.tsk)". Further pairs are joined with
// ";;", and several patterns in one pair are separated by semicolons on the way in and by spaces
// on the way out.
QString QtNameFilters(const std::string &filter) {
    const QStringList parts = FromUtf8(filter).split(QLatin1Char('|'));
    QStringList filters;
    // Parts are taken two by two; a last description without a pattern is dropped.
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        QString description = parts[i];
        QStringList patterns;
        for (const QString &pattern : parts[i + 1].split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
            const QString p = pattern.trimmed();
            patterns << p;
            // A pattern already in lower case, such as "*.*", is not listed twice.
            if (p.toLower() != p)
                patterns << p.toLower();
        }
        // Qt reads the patterns from the parentheses of the description.
        const auto open = description.lastIndexOf(QLatin1Char('('));
        // Only the text from the last parenthesis on is cut, so an earlier one stays in the
        // description.
        if (open >= 0)
            description = description.left(open).trimmed();
        filters << description + QStringLiteral(" (") + patterns.join(QLatin1Char(' ')) +
                       QLatin1Char(')');
    }
    return filters.join(QStringLiteral(";;"));
}

void ReleaseMouseSelection() {
    QClipboard *clipboard = QGuiApplication::clipboard();
    // Not every desktop has a mouse selection, and one that another program owns has to stay
    // untouched.
    if (clipboard->supportsSelection() && clipboard->ownsSelection())
        clipboard->clear(QClipboard::Selection);
}

MessageResult QtPlatform::MessageBox(QWidget *parent, const std::string &title,
                                     const std::string &text, MessageIcon icon,
                                     MessageButtons buttons) {
    // A box is centred on its parent's window, or on the screen while that
    // window is not shown yet (the start-up boxes): centring on a hidden
    // window would put the box at the screen's corner.
    QWidget *owner = parent && parent->window()->isVisible() ? parent : nullptr;
    QMessageBox box(owner);
    box.setWindowTitle(FromUtf8(title));
    box.setText(FromUtf8(text));
    switch (icon) {
    case MessageIcon::Error:
        box.setIcon(QMessageBox::Critical);
        break;
    case MessageIcon::Warning:
        box.setIcon(QMessageBox::Warning);
        break;
    case MessageIcon::Information:
        box.setIcon(QMessageBox::Information);
        break;
    case MessageIcon::Question:
        box.setIcon(QMessageBox::Question);
        break;
    case MessageIcon::None:
        break;
    }
    switch (buttons) {
    case MessageButtons::Ok:
        box.setStandardButtons(QMessageBox::Ok);
        break;
    case MessageButtons::OkCancel:
        box.setStandardButtons(QMessageBox::Ok | QMessageBox::Cancel);
        break;
    case MessageButtons::YesNo:
        box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
        break;
    case MessageButtons::YesNoCancel:
        box.setStandardButtons(QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
        break;
    }
    // The box takes its final size only as it is shown; centre it then.
    QTimer::singleShot(0, &box, [&box, owner] { CentreWhenFramed(box, owner); });
    // exec() runs the event loop in which the zero timer above fires. The box is the timer's
    // context object, so the lambda cannot run after the box it refers to is gone.
    switch (box.exec()) {
    case QMessageBox::Yes:
        return MessageResult::Yes;
    case QMessageBox::No:
        return MessageResult::No;
    case QMessageBox::Cancel:
        return MessageResult::Cancel;
    default:
        return MessageResult::Ok;
    }
}

namespace {
// What a file or folder dialog answered, once it has run: nothing when it was
// cancelled. The desktop's own dialog answers with an address, which keeps
// the bytes of any name; Qt's dialog with a name it could show.
std::optional<std::string> Answer(QFileDialog &dialog) {
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return std::nullopt;
    // The address is tried first because it keeps the name's bytes. One that is not a local file
    // gives an empty path, and the name as text is used instead.
    const QList<QUrl> urls = dialog.selectedUrls();
    if (!urls.isEmpty())
        if (std::string path = PathFromUrl(urls.first()); !path.empty())
            return path;
    return PathFromQt(dialog.selectedFiles().first());
}

std::optional<std::string> RunFileDialog(QWidget *parent, const FileDialogSettings &settings,
                                         QFileDialog::AcceptMode mode) {
    QFileDialog dialog(parent, FromUtf8(settings.title));
    dialog.setAcceptMode(mode);
    // Opening accepts only a file that exists; saving takes a name that does not exist yet.
    dialog.setFileMode(mode == QFileDialog::AcceptOpen ? QFileDialog::ExistingFile
                                                       : QFileDialog::AnyFile);
    dialog.setNameFilter(QtNameFilters(settings.filter));
    // Settings left empty are not passed on, so the dialog keeps its own defaults for them.
    if (!settings.defaultExt.empty())
        dialog.setDefaultSuffix(FromUtf8(settings.defaultExt));
    if (!settings.confirmOverwrite)
        dialog.setOption(QFileDialog::DontConfirmOverwrite);
    if (!settings.folder.empty())
        dialog.setDirectory(PathToQt(settings.folder));
    if (!settings.fileName.empty())
        dialog.selectFile(PathToQt(settings.fileName));
    return Answer(dialog);
}
} // namespace

std::optional<std::string> QtPlatform::OpenFileDialog(QWidget *parent,
                                                      const FileDialogSettings &settings) {
    return RunFileDialog(parent, settings, QFileDialog::AcceptOpen);
}

std::optional<std::string> QtPlatform::SaveFileDialog(QWidget *parent,
                                                      const FileDialogSettings &settings) {
    return RunFileDialog(parent, settings, QFileDialog::AcceptSave);
}

std::optional<std::string> QtPlatform::FolderDialog(QWidget *parent, const std::string &title,
                                                    const std::string &start) {
    QFileDialog dialog(parent, FromUtf8(title));
    dialog.setFileMode(QFileDialog::Directory);
    dialog.setOption(QFileDialog::ShowDirsOnly);
    if (!start.empty())
        dialog.setDirectory(PathToQt(start));
    return Answer(dialog);
}

std::optional<std::uint32_t> QtPlatform::ColorDialog(QWidget *parent, std::uint32_t initial) {
    // Red is the lowest byte: 0x00FF8000 gives red 0, green 0x80 and blue 0xFF. The top byte is
    // ignored here and comes back as zero.
    const QColor start(initial & 0xFF, (initial >> 8) & 0xFF, (initial >> 16) & 0xFF);
    const QColor chosen = QColorDialog::getColor(start, parent);
    // Qt reports a cancelled colour dialog as an invalid colour, which keeps it apart from a
    // chosen black (0).
    if (!chosen.isValid())
        return std::nullopt;
    return static_cast<std::uint32_t>(chosen.red()) |
           (static_cast<std::uint32_t>(chosen.green()) << 8) |
           (static_cast<std::uint32_t>(chosen.blue()) << 16);
}

void QtPlatform::ShowHelp(const HelpRequest &request) {
    // The handler takes over the request completely; the box below appears only while none is set.
    if (helpHandler_) {
        helpHandler_(request);
        return;
    }
    MessageBox(nullptr, ApplicationTitle(),
               "Help is not available: the help file " + HelpFile() + " cannot be shown.",
               MessageIcon::Information, MessageButtons::Ok);
}

void QtPlatform::OpenUrl(const std::string &url) {
    QDesktopServices::openUrl(QUrl(FromUtf8(url)));
}

int QtPlatform::RunModal(QDialog *dialog) {
    return dialog->exec();
}

} // namespace quillon
