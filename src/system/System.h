// What the programs ask of the operating system, in one place. The calls
// themselves live in the platform's system side (posix/ on Linux, windows/ on
// Windows; the build picks one), so no caller carries a platform test of its
// own. Every text here is UTF-8; the Windows side turns it into UTF-16 at
// each system call.
#pragma once

#include <cstddef>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <iosfwd>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quillon {

// ---- The program's start ----

// The program's arguments, the program's own name first, as UTF-8: argv as it
// is on POSIX; on Windows read again as UTF-16 from the command line, so any
// file name arrives whole.
std::vector<std::string> ProgramArguments(int argc, char **argv);

// Where the shells leave "*" and "?" to the program (Windows): each argument
// marked in mayExpand that holds one of them and stood in no quotes on the
// command line becomes the files and folders it names, in the place of the
// pattern. The wildcards stand in the last part of the name only ("tasks\*.tsk",
// not "*\a.tsk"); "*" is any run of characters, "?" one, letter case does not
// count, hidden and system files are left out, and the matches come sorted
// by name (ordinal, letter case ignored, as NTFS orders a folder). Returns
// the message for a pattern that names nothing ("no file matches PATTERN")
// or whose folder cannot be read, and leaves arguments as they were; empty
// when all went well. On POSIX, where the shell expanded them already,
// nothing changes.
std::string ExpandWildcards(std::vector<std::string> &arguments,
                            const std::vector<bool> &mayExpand);

// The folder of the running program, without a trailing separator; "." when
// the system will not tell.
std::string ExecutableFolder();

// The user's folder for the settings of programs ($XDG_CONFIG_HOME, else
// $HOME/.config, absolute ones only, on POSIX; %APPDATA% on Windows); empty
// when there is none.
std::string ConfigHome();

// ---- Paths ----

// The letters that separate folders in a path: "/" on POSIX; "\", "/" and
// ":" on Windows. The first is the one the program puts in itself.
std::string_view FolderSeparators();

// path as the system reads its last name: as it is on POSIX; on Windows
// without the trailing dots and blanks that Win32 drops from it, so "a.tsk."
// and "a.tsk " both name a.tsk ("." and ".." stay).
std::string SystemSpelling(std::string_view path);

// A path of std::filesystem from a UTF-8 text, and back.
std::filesystem::path FileSystemPath(const std::string &text);
std::string PathText(const std::filesystem::path &path);

// ---- Looking at files ----

// What a path names, once symbolic links are followed.
enum class FileKind { Missing, Regular, Folder, Device, Fifo, Socket };

// What path names. Missing with reason empty when nothing is there; Missing
// with the system's reason when it cannot be looked at.
FileKind KindAt(const std::string &path, std::string *reason = nullptr);

// True when the user may create files in folder ("" is the current folder).
bool MayWriteInFolder(const std::string &folder);

// See FileIdentity in Paths.h.
std::string SystemFileIdentity(const std::string &path);

// Why a task of this name is never read: on Windows "the name of a Windows
// device (AUX), not a file" for the names Windows keeps for devices in every
// folder (AUX, COM1, CON... with any extension, trailing blanks or dots),
// whose reading would wait for the device; empty for any other name, and
// always on POSIX.
std::string DeviceNameReason(const std::string &path);

// Opens a file for reading bytes; null with the system's reason when it cannot
// be opened or is a folder.
std::FILE *OpenForReading(const std::string &path, std::string &reason);

// ---- Standard streams ----

enum class StandardStream { Input, Output, Error };

// True when the stream is a terminal (a console on Windows).
bool IsTerminal(StandardStream stream);

// What standard error carries (MessagesToConsoleAsText), or standard output
// (StandardOutputToConsoleAsText: call it when the run prints messages there,
// never pages or tasks, whose bytes are no UTF-8), reaches a console as text:
// on Windows the UTF-8 becomes UTF-16 for WriteConsoleW, so a name shows in
// its own letters whatever the console's code page. A pipe or a file still
// takes the bytes as they are. Nothing to do on POSIX, whose terminal reads
// the UTF-8 itself.
void MessagesToConsoleAsText();
void StandardOutputToConsoleAsText();

// Standard input, output and error carry bytes as they are (on Windows:
// binary mode, so no CR LF becomes LF on the way in, no LF becomes CR LF on
// the way out, and Ctrl-Z ends nothing). Nothing to do on POSIX.
void StandardStreamsAsBytes();

// A write past the file size limit (RLIMIT_FSIZE) fails like a full disk
// instead of ending the program. Windows has no such limit.
void FileSizeLimitAsError();

// ---- Interrupts ----

// From now on SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGUSR1, SIGUSR2, SIGALRM,
// SIGVTALRM, SIGPROF, SIGXCPU and SIGXFSZ remove every temporary file the
// writer still holds, print one line "PROGRAM: interrupted (SIGINT)" on
// standard error (no line when program is null) and end the program with the
// usual status for that signal (128 + its number in the shell). A temporary
// file that holds the only whole copy of a file being rewritten in place
// (WriteWay::CopyInto) is kept instead, and named before that line: "PROGRAM:
// the whole new content of FILE is in TEMPORARY". A signal the program was
// started with ignored stays ignored. On Windows the same holds for Ctrl-C,
// Ctrl-Break and the console's closing ("interrupted (Ctrl-C)"); the status
// is then STATUS_CONTROL_C_EXIT (0xC000013A), as for any Windows program.
void RemoveTemporariesOnSignals(const char *program);

// ---- Writing files ----

// What decides how a file is written, as found when it is opened.
struct TargetFacts {
    FileKind kind = FileKind::Missing;
    bool writable = true;       // the user may write it
    bool manyLinks = false;     // it has more than one hard link
    bool ownerKept = true;      // a new file beside it could take its owner and group
    bool attributesKept = true; // ... and its extended attributes and ACLs
};

enum class WriteWay {
    Replace,  // a temporary file beside it, renamed over it when complete
    CopyInto, // a temporary file beside it, copied into it when complete
    Direct,   // written as it is: a device, a FIFO, a socket
    ReadOnly, // refused: the user may not write it
    Folder,   // refused: a folder
};

// How a file with these facts is written. Nothing else decides it.
WriteWay DecideWrite(const TargetFacts &facts);

// One file being written, the way DecideWrite chose when it was opened.
// Regular files are only ever changed by Commit, so a failure before it leaves
// the old content; the temporary file is removed on every error and, once
// RemoveTemporariesOnSignals was called, on an interrupt, unless it holds the
// only whole copy (then the error or the interrupt names it).
class FileTarget {
  public:
    // Follows symbolic links, learns the facts and opens what is to be
    // written. Throws FileCreateError with the system's reason. With sync,
    // Commit waits until the bytes are on the disk.
    FileTarget(const std::string &path, bool sync);
    ~FileTarget(); // discards the temporary file unless committed
    FileTarget(const FileTarget &) = delete;
    FileTarget &operator=(const FileTarget &) = delete;

    // Writes all of it; throws FileCreateError (and discards the temporary
    // file).
    void Write(const char *data, std::size_t size);
    // Puts the written bytes in place. Throws FileCreateError.
    void Commit();

    WriteWay Way() const { return way_; }

  private:
    struct Side; // the system side's own: its open file and what it learnt of the path
    std::unique_ptr<Side> side_;
    WriteWay way_ = WriteWay::Replace;
};

// For tests: called once the temporary file of a CopyInto write is complete,
// just before it is copied into the file. Null: nothing is called.
void SetBeforeCopyHook(void (*hook)());
// For tests: called once a CopyInto write has emptied the file, just before
// the new content is copied into it. Null: nothing is called.
void SetAfterTruncateHook(void (*hook)());

// ---- Files named by an open descriptor, and tasks rewritten in place ----

// The descriptor a path names by itself: 0, 1 and 2 for "/dev/stdin",
// "/dev/stdout" and "/dev/stderr", N for "/dev/fd/N" and "/proc/self/fd/N"
// (N plain decimal digits, no sign or leading zero). Such a path is written
// through that descriptor, never replaced by its name. Nothing for any other
// path, and on Windows, which has no such names.
std::optional<int> DescriptorNamed(const std::string &path);

// The file behind a standard stream, in the form of FileIdentity (Paths.h),
// when it is a regular file; empty otherwise (a terminal, a pipe, a device,
// closed).
std::string StandardStreamIdentity(StandardStream stream);

// A task held for rewriting in place, from its first read to the end of its
// rewrite. On POSIX an advisory lock (flock) on the file: a second run that
// rewrites the same file waits for the first, then reads what the first
// wrote. On Windows nothing waits; Unchanged tells whether another hand
// changed the file meanwhile.
class TaskLock {
  public:
    // Opens path for reading without waiting on a FIFO or device (they are
    // looked at, never read) and, when it is a regular file, takes the lock.
    // When another run holds it, waiting is called once, then the lock is
    // waited for; once taken, a path that names another file by then (the
    // other run replaced it) is opened and locked anew. Throws FileOpenError
    // with the system's reason.
    TaskLock(const std::string &path, const std::function<void()> &waiting);
    ~TaskLock();
    TaskLock(const TaskLock &) = delete;
    TaskLock &operator=(const TaskLock &) = delete;

    // False when path names something other than a regular file; nothing
    // else may be asked then.
    bool IsRegular() const;
    // A reader of the locked file from its first byte, for the caller to
    // close. Throws FileOpenError.
    std::FILE *OpenForReading() const;
    // True while path names the file that was locked and its size and time
    // of last change are those it had when it was locked.
    bool Unchanged() const;

  private:
    struct Side;
    std::unique_ptr<Side> side_;
};

// ---- Standard output, checked ----

// Descriptors 0, 1 and 2 that the program was started without are given
// /dev/null, opened for reading only, before anything else is opened: so no
// file the program opens later becomes its standard output, and a write to
// a closed standard output fails (EBADF) instead of passing unseen.
void OccupyClosedStandardDescriptors();

// Standard output as a stream whose every write is checked, up to and
// including the close of descriptor 1. SIGPIPE is ignored from the start, so
// a reader that goes away shows as the error EPIPE and the program can still
// clean up before it ends. Use one, and nothing else on descriptor 1.
class StandardOutput {
  public:
    StandardOutput();
    ~StandardOutput();
    StandardOutput(const StandardOutput &) = delete;
    StandardOutput &operator=(const StandardOutput &) = delete;

    std::ostream &Stream();
    // The errno of the first failed write, 0 while none failed.
    int Error() const;
    // Flushes and closes descriptor 1; returns Error() afterwards (the close
    // is checked too). The stream takes no more bytes after it.
    int Close();

  private:
    class Buffer;
    std::unique_ptr<Buffer> buffer_;
    std::unique_ptr<std::ostream> stream_;
};

// Ends the program the way a filter ends when its reader went away: killed
// by SIGPIPE with the default action (status 128 + 13 in the shell), with
// no message. Never returns.
[[noreturn]] void EndByBrokenPipe();

} // namespace quillon
