# Layers are enforced by the build: a source of a layer that includes a header the layer may not
# reach must fail to compile. Each check builds one such source and expects the compiler to
# refuse the include; the checks build in the shared build tree, one at a time.
function(trabbet_expect_refused_include name source layer header)
    add_library(${name} OBJECT EXCLUDE_FROM_ALL ${CMAKE_CURRENT_LIST_DIR}/${source})
    target_link_libraries(${name} PRIVATE ${layer})
    add_test(NAME ${name} COMMAND ${CMAKE_COMMAND} --build ${CMAKE_BINARY_DIR} --target ${name})
    set_tests_properties(${name} PROPERTIES
        PASS_REGULAR_EXPRESSION "${header}: No such file or directory"
        RESOURCE_LOCK build_tree)
endfunction()

# A record that reaches up into the backend layer.
trabbet_expect_refused_include(layers_refuse_upward_include upward_include.cpp
    trabbet_records services/backend/data_sender.h)
# A screen that calls the backend itself instead of through the core.
trabbet_expect_refused_include(layers_refuse_backend_in_screens backend_in_screen.cpp
    trabbet_screens services/backend/data_sender.h)
