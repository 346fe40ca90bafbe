# Shared compile settings for every target of the project.
function(trabbet_compile_options target)
    # A name that hides another, a base class deleted through a pointer without a virtual
    # destructor and an override that hides its base's other overloads are each a fault waiting.
    target_compile_options(${target} PRIVATE -Wall -Wextra -Wshadow -Wnon-virtual-dtor
        -Woverloaded-virtual)
    # In a unity build every source is an included file, where GCC takes a member of a type of
    # the source's anonymous namespace (a coroutine frame's, say) for a header's fault.
    target_compile_options(${target} PRIVATE
        $<$<BOOL:$<TARGET_PROPERTY:UNITY_BUILD>>:-Wno-subobject-linkage>)
    if(TRABBET_WERROR)
        target_compile_options(${target} PRIVATE -Werror)
    endif()
    # Q_EMIT, Q_SIGNALS and Q_SLOTS in place of words that other libraries use as names; range
    # for in place of Q_FOREACH's hidden copy.
    target_compile_definitions(${target} PRIVATE
        QT_NO_CAST_FROM_ASCII QT_NO_CAST_TO_ASCII QT_NO_URL_CAST_FROM_STRING
        QT_NO_NARROWING_CONVERSIONS_IN_CONNECT QT_USE_QSTRINGBUILDER QT_NO_KEYWORDS QT_NO_FOREACH)
endfunction()

# Precompiled headers: the library headers that nearly every source includes, parsed once for
# each kind of target rather than in every source. A test program is one source that spends
# about a third of its compile time on them; a layer's batch, less but still some.
set(trabbet_pch_core
    <QByteArray> <QDateTime> <QHash> <QJsonArray> <QJsonDocument> <QJsonObject> <QList>
    <QObject> <QPointer> <QSet> <QString> <QStringList> <QStringView> <QTimer> <QUrl>
    <QCoro/QCoroTask> <algorithm> <array> <chrono> <functional> <memory> <optional>)
set(trabbet_pch_widgets
    <QDialog> <QFrame> <QHBoxLayout> <QLabel> <QLineEdit> <QPushButton> <QScrollArea>
    <QToolButton> <QVBoxLayout> <QWidget>)
# The tests' also carries what makes each test source's QTEST_MAIN a test of its area's program.
set(trabbet_pch_tests <QSignalSpy> <QTemporaryDir> <QTest>
    ${CMAKE_CURRENT_LIST_DIR}/../tests/support/test_program.h)

# trabbet_precompile_headers(<target> [REUSE_FROM <target>] [HEADERS <header>...])
# Gives the target its own precompiled headers, or those of another target compiled with the
# same options (a header precompiled with other macros or flags would not be used).
function(trabbet_precompile_headers target)
    if(NOT TRABBET_PRECOMPILED_HEADERS)
        return()
    endif()
    cmake_parse_arguments(ARG "" "REUSE_FROM" "HEADERS" ${ARGN})
    if(ARG_REUSE_FROM)
        target_precompile_headers(${target} REUSE_FROM ${ARG_REUSE_FROM})
    else()
        target_precompile_headers(${target} PRIVATE ${ARG_HEADERS})
    endif()
endfunction()

# Sources of a layer: every .cpp/.h under the given folders, so that new files
# join their layer without editing a list.
function(trabbet_collect_sources out)
    set(files)
    foreach(dir IN LISTS ARGN)
        file(GLOB_RECURSE found CONFIGURE_DEPENDS
            "${dir}/*.cpp" "${dir}/*.h" "${dir}/*.qrc")
        list(APPEND files ${found})
    endforeach()
    set(${out} ${files} PARENT_SCOPE)
endfunction()

# trabbet_add_layer(<target> DIRS <folder under src/>... [LINKS <lower layers and libraries>...]
#                   [HIDES <lower layers>...] [PRECOMPILED <header>...])
# One layer of the program as a static library. A layer reaches only its own headers and those
# of the layers it links: its folders are linked into an include root of its own in the build
# tree, and that root is the only include path it publishes. An include of a higher layer's
# header ("services/..." from a record) therefore fails to build. A layer it HIDES serves its
# sources only: the layers above do not reach its headers (the screens reach the backend only
# through the core), so the layer's own headers must not include them. A layer precompiles the
# headers that PRECOMPILED names, else it takes those of the lowest layer.
function(trabbet_add_layer target)
    cmake_parse_arguments(ARG "" "" "DIRS;LINKS;HIDES;PRECOMPILED" ${ARGN})
    set(include_root ${CMAKE_BINARY_DIR}/layers/${target})
    # A folder that has left the layer since the last configure must not stay reachable.
    set(links)
    foreach(dir IN LISTS ARG_DIRS)
        list(APPEND links ${include_root}/${dir})
    endforeach()
    file(GLOB_RECURSE existing_links LIST_DIRECTORIES true ${include_root}/*)
    foreach(existing IN LISTS existing_links)
        if(IS_SYMLINK ${existing} AND NOT existing IN_LIST links)
            file(REMOVE ${existing})
        endif()
    endforeach()
    set(folders)
    foreach(dir IN LISTS ARG_DIRS)
        set(link ${include_root}/${dir})
        get_filename_component(link_parent ${link} DIRECTORY)
        file(MAKE_DIRECTORY ${link_parent})
        if(NOT IS_SYMLINK ${link})
            file(CREATE_LINK ${PROJECT_SOURCE_DIR}/src/${dir} ${link} SYMBOLIC)
        endif()
        list(APPEND folders ${PROJECT_SOURCE_DIR}/src/${dir})
    endforeach()
    trabbet_collect_sources(sources ${folders})
    qt_add_library(${target} STATIC ${sources})
    target_include_directories(${target} PUBLIC ${include_root})
    target_link_libraries(${target} PUBLIC ${ARG_LINKS} PRIVATE ${ARG_HIDES})
    # Sources compiled alone spend most of their time on the same Qt headers; batched, the
    # release build takes a fraction of the time.
    set_target_properties(${target} PROPERTIES UNITY_BUILD ${TRABBET_UNITY_BUILD})
    trabbet_compile_options(${target})
    if(ARG_PRECOMPILED)
        trabbet_precompile_headers(${target} HEADERS ${ARG_PRECOMPILED})
    else()
        trabbet_precompile_headers(${target} REUSE_FROM trabbet_platform)
    endif()
endfunction()
