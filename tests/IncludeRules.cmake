# Fails when an include of src/ breaks the layers. The folders, bottom up:
#   system/   the operating-system seam (System.h, posix/, windows/)
#   core/     every rule, standard library only
#   convert/  the command-line converter      desktop/  the Qt program
# Includes point down only: desktop -> core -> system, convert -> core ->
# system. So:
#   - core/ and system/ include no Qt header (nor a form's ui_*.h);
#   - core/, convert/ and system/ include nothing of desktop/;
#   - no file includes a folder above its own (system/ nothing of core/,
#     core/ nothing of convert/), and convert/ and desktop/ not each other;
#   - POSIX headers stand only in system/posix/ (and, as the Windows C runtime
#     has some of the same names, system/windows/), Windows headers only in
#     system/windows/, so everything else builds for both systems.
#   cmake -DQUILLON_SOURCE=<source folder> -P tests/IncludeRules.cmake
if(NOT QUILLON_SOURCE)
  message(FATAL_ERROR "QUILLON_SOURCE is not set")
endif()

set(posix_headers "unistd|fcntl|signal|dirent|pwd|grp|poll|termios|pthread|spawn|dlfcn|libgen|glob|fnmatch|syslog|netdb|utime|sched|semaphore|strings|err|wordexp|langinfo|iconv|sys/[A-Za-z_]+|netinet/[A-Za-z_]+|arpa/[A-Za-z_]+")
set(windows_headers "windows|winbase|winnt|io|direct|process|shlobj|shellapi|knownfolders|conio|wchar_windows")
set(qt_headers "Q[A-Za-z0-9]*|Qt[A-Za-z0-9]*/.*|ui_.*\\.h")
# What each layer may include of the project's own folders.
set(may_include_system "system")
set(may_include_core "system|core")
set(may_include_convert "system|core|convert")
set(may_include_desktop "system|core|desktop")

file(GLOB_RECURSE sources RELATIVE ${QUILLON_SOURCE}
  ${QUILLON_SOURCE}/src/*.cpp ${QUILLON_SOURCE}/src/*.h)
set(found "")
foreach(file ${sources})
  if(NOT file MATCHES "^src/(system|core|convert|desktop)/")
    list(APPEND found "${file}: stands in no layer (src/system, src/core, src/convert or src/desktop)")
    continue()
  endif()
  set(layer ${CMAKE_MATCH_1})
  set(side "")
  if(file MATCHES "^src/system/(posix|windows)/")
    set(side ${CMAKE_MATCH_1})
  endif()
  file(STRINGS ${QUILLON_SOURCE}/${file} lines REGEX "^[ \t]*#[ \t]*include[ \t]*[<\"]")
  foreach(line IN LISTS lines)
    string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*[<\"]([^>\"]*)[>\"].*" "\\1" header "${line}")
    string(TOLOWER "${header}" lower)
    if(header MATCHES "^(system|core|convert|desktop)/")
      set(target ${CMAKE_MATCH_1})
      if(NOT target MATCHES "^(${may_include_${layer}})$")
        list(APPEND found "${file}: includes ${header}, but ${layer}/ may include only ${may_include_${layer}}")
      endif()
    elseif(header MATCHES "^(${qt_headers})$" AND layer MATCHES "^(system|core|convert)$")
      list(APPEND found "${file}: includes the Qt header ${header}, but ${layer}/ is Qt-free")
    elseif(NOT side AND lower MATCHES "^(${posix_headers})\\.h$")
      # The Windows C runtime has fcntl.h and sys/stat.h of its own (_O_BINARY,
      # _wstat), so the Windows side may include those names too.
      list(APPEND found "${file}: <${header}> is a POSIX header, whose calls belong in src/system/posix/ behind System.h")
    elseif(NOT side STREQUAL "windows" AND lower MATCHES "^(${windows_headers})\\.h$")
      list(APPEND found "${file}: <${header}> is a Windows header, whose calls belong in src/system/windows/ behind System.h")
    endif()
  endforeach()
endforeach()

list(LENGTH sources checked)
if(found)
  list(JOIN found "\n" report)
  message(FATAL_ERROR "Includes that break the layers:\n${report}")
endif()
message(STATUS "${checked} files of src/ keep to their layers")
