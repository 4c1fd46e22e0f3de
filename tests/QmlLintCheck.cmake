# Lints the QML module through its own qmllint target (so qmllint sees the
# module's C++ types as the engine does) and fails on every warning, less the
# known false positives of Qt 6.4's qmllint below. The levels of whole
# categories are in src/.qmllint.ini.
#
#   cmake -DBUILD_DIR=<build folder> -DREPORT=<the target's JSON report> -P QmlLintCheck.cmake

file(REMOVE ${REPORT})
execute_process(COMMAND ${CMAKE_COMMAND} --build ${BUILD_DIR} --target korimba_lib_qmllint_json
  OUTPUT_VARIABLE lintOutput ERROR_VARIABLE lintOutput)
if(NOT EXISTS ${REPORT})
  message(FATAL_ERROR "qmllint did not run:\n${lintOutput}")
endif()

# Messages that Qt 6.4's qmllint gives for code the engine runs as meant.
set(falsePositives
  # QObject lists (QList<QObject *> properties) are not described to 6.4's
  # tooling; the engine hands them to JavaScript as arrays.
  "^Type \"QList<QObject\\*>\" of property \"[^\"]+\" not found"
  # 6.4's tooling gives a list<T> property two different list types, so
  # binding one list property to another reads as a mismatch.
  "^Cannot assign binding of type QQmlListProperty<QObject> to QList<QObject \\*>$"
  # 6.4's description of QtQuick.Dialogs' FileDialog lacks its options
  # property and their flags, which the engine has.
  "^No type found for property \"options\"\\."
  "^Property \"DontConfirmOverwrite\" not found on type \"QQuickFileDialog\"$")

string(ASCII 1 semicolon)
string(ASCII 2 openBracket)
string(ASCII 3 closeBracket)

file(READ ${REPORT} report)
string(JSON fileCount LENGTH "${report}" files)
set(failures "")
set(failureCount 0)
set(leftOut 0)
if(fileCount GREATER 0)
  math(EXPR lastFile "${fileCount} - 1")
  foreach(f RANGE ${lastFile})
    string(JSON path GET "${report}" files ${f} filename)
    string(JSON warningCount LENGTH "${report}" files ${f} warnings)
    if(warningCount EQUAL 0)
      continue()
    endif()
    # Split into lines as a CMake list: ";" "[" "]" would split or join list
    # items, so they stand in as control characters of the same width.
    file(READ ${path} text)
    string(APPEND text "\n")
    string(REPLACE ";" "${semicolon}" text "${text}")
    string(REPLACE "[" "${openBracket}" text "${text}")
    string(REPLACE "]" "${closeBracket}" text "${text}")
    string(REGEX MATCHALL "[^\n]*\n" lines "${text}")
    math(EXPR lastWarning "${warningCount} - 1")
    foreach(w RANGE ${lastWarning})
      string(JSON level GET "${report}" files ${f} warnings ${w} type)
      if(level STREQUAL "info")
        continue()
      endif()
      string(JSON message GET "${report}" files ${f} warnings ${w} message)
      string(JSON line ERROR_VARIABLE noLine GET "${report}" files ${f} warnings ${w} line)
      string(JSON column ERROR_VARIABLE noColumn GET "${report}" files ${f} warnings ${w} column)
      string(JSON length ERROR_VARIABLE noLength GET "${report}" files ${f} warnings ${w} length)
      set(source "")
      if(NOT noLine AND line GREATER 0)
        math(EXPR lineIndex "${line} - 1")
        list(GET lines ${lineIndex} source)
        string(STRIP "${source}" source)
      endif()

      set(known FALSE)
      foreach(pattern IN LISTS falsePositives)
        if(message MATCHES "${pattern}")
          set(known TRUE)
        endif()
      endforeach()
      # 6.4's qmllint takes every id of the file read inside a Component, a
      # delegate or an inline component for an unqualified name; the engine
      # resolves such ids in the file's context (6.5 states it with
      # "pragma ComponentBehavior: Bound", which 6.4 lacks). An unqualified
      # name that is not an id of the file still fails.
      if(message STREQUAL "Unqualified access" AND NOT noColumn AND NOT noLength)
        list(GET lines ${lineIndex} rawLine)
        math(EXPR start "${column} - 1")
        string(SUBSTRING "${rawLine}" ${start} ${length} name)
        if(name MATCHES "^[A-Za-z_][A-Za-z0-9_]*$" AND text MATCHES "(^|[^A-Za-z0-9_.])id:[ \t]*${name}([^A-Za-z0-9_]|$)")
          set(known TRUE)
        endif()
      endif()

      if(known)
        math(EXPR leftOut "${leftOut} + 1")
      else()
        math(EXPR failureCount "${failureCount} + 1")
        string(REPLACE "${semicolon}" ";" source "${source}")
        string(REPLACE "${openBracket}" "[" source "${source}")
        string(REPLACE "${closeBracket}" "]" source "${source}")
        string(APPEND failures "${path}:${line}:${column}: ${message}\n    ${source}\n")
      endif()
    endforeach()
  endforeach()
endif()

if(failureCount GREATER 0)
  message("${failures}")
endif()
message("qmllint: ${fileCount} files, ${failureCount} warnings, ${leftOut} known Qt 6.4 false positives left out")
if(failureCount GREATER 0)
  message(FATAL_ERROR "qmllint found warnings")
endif()
