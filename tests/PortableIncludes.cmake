# Fails when a file of src/ includes a system header of one platform outside
# that platform's side of the platform layer: POSIX headers belong in
# src/platform/posix/ (and, as the Windows C runtime has some of the same
# names, src/platform/windows/), Windows headers in src/platform/windows/. Everything
# else (the core, the converter, the desktop program) uses the standard
# library, Qt and System.h only, so it builds for Windows as for Linux.
#   cmake -DQUILLON_SOURCE=<source folder> -P tests/PortableIncludes.cmake
if(NOT QUILLON_SOURCE)
  message(FATAL_ERROR "QUILLON_SOURCE is not set")
endif()

set(posix_headers "unistd|fcntl|signal|dirent|pwd|grp|poll|termios|pthread|spawn|dlfcn|libgen|glob|fnmatch|syslog|netdb|utime|sched|semaphore|strings|err|wordexp|langinfo|iconv|sys/[A-Za-z_]+|netinet/[A-Za-z_]+|arpa/[A-Za-z_]+")
set(windows_headers "windows|winbase|winnt|io|direct|process|shlobj|shellapi|knownfolders|conio|wchar_windows")

file(GLOB_RECURSE sources RELATIVE ${QUILLON_SOURCE}
  ${QUILLON_SOURCE}/src/*.cpp ${QUILLON_SOURCE}/src/*.h)
set(found "")
foreach(file ${sources})
  set(allowed "")
  if(file MATCHES "^src/platform/posix/")
    set(allowed posix)
  elseif(file MATCHES "^src/platform/windows/")
    set(allowed windows)
  endif()
  file(STRINGS ${QUILLON_SOURCE}/${file} lines REGEX "^[ \t]*#[ \t]*include[ \t]*<")
  foreach(line IN LISTS lines)
    string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*<([^>]*)>.*" "\\1" header "${line}")
    string(TOLOWER "${header}" lower)
    # The Windows C runtime has fcntl.h and sys/stat.h of its own (_O_BINARY,
    # _wstat), so the Windows side may include those names too.
    if(NOT allowed AND lower MATCHES "^(${posix_headers})\\.h$")
      list(APPEND found "${file}: <${header}> is a POSIX header, whose calls belong in src/platform/posix/ behind System.h")
    elseif(NOT allowed STREQUAL "windows" AND lower MATCHES "^(${windows_headers})\\.h$")
      list(APPEND found "${file}: <${header}> is a Windows header, whose calls belong in src/platform/windows/ behind System.h")
    endif()
  endforeach()
endforeach()

list(LENGTH sources checked)
if(found)
  list(JOIN found "\n" report)
  message(FATAL_ERROR "System headers outside the platform layer:\n${report}")
endif()
message(STATUS "${checked} files of src/ include no system header of one platform outside its side of the platform layer")
