# Shared compile settings for every target of the project.
function(trabbet_compile_options target)
    target_compile_options(${target} PRIVATE -Wall -Wextra)
    if(TRABBET_WERROR)
        target_compile_options(${target} PRIVATE -Werror)
    endif()
    target_compile_definitions(${target} PRIVATE
        QT_NO_CAST_FROM_ASCII QT_NO_CAST_TO_ASCII QT_NO_URL_CAST_FROM_STRING
        QT_NO_NARROWING_CONVERSIONS_IN_CONNECT QT_USE_QSTRINGBUILDER)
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
