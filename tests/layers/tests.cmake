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

# An area that reaches into an area it does not build on: here the reporting area into the
# driver's, which builds on it.
trabbet_expect_refused_include(layers_refuse_include_across_areas across_areas_include.cpp
    trabbet_reporting core/driver/driver_screen_controller.h)

# Member coroutines carry their owner in their type (docs/coroutines.md). The build refuses a
# member coroutine that returns QCoro::Task in the core and the screens (the check runs over them
# before the core builds); here it refuses a sample.
add_test(NAME layers_refuse_member_task
    COMMAND trabbet-coroutine-owner-check ${CMAKE_CURRENT_LIST_DIR}/member_task_sample.h)
set_tests_properties(layers_refuse_member_task PROPERTIES
    PASS_REGULAR_EXPRESSION "member_task_sample.h:11: error: member coroutine 'move' returns QCoro::Task")
# ... and the compiler refuses an owner-carrying coroutine of a class that is not a QObject.
add_library(layers_refuse_plain_owner OBJECT EXCLUDE_FROM_ALL
    ${CMAKE_CURRENT_LIST_DIR}/guarded_plain_class.cpp)
target_link_libraries(layers_refuse_plain_owner PRIVATE trabbet_platform)
add_test(NAME layers_refuse_plain_owner
    COMMAND ${CMAKE_COMMAND} --build ${CMAKE_BINARY_DIR} --target layers_refuse_plain_owner)
set_tests_properties(layers_refuse_plain_owner PROPERTIES
    PASS_REGULAR_EXPRESSION "the owner of a coroutine must be a QObject"
    RESOURCE_LOCK build_tree)

qt_add_executable(tst_member_task_scanner ${CMAKE_CURRENT_LIST_DIR}/tst_member_task_scanner.cpp)
target_link_libraries(tst_member_task_scanner PRIVATE trabbet_member_task_scanner Qt6::Test)
trabbet_compile_options(tst_member_task_scanner)
add_test(NAME tst_member_task_scanner COMMAND tst_member_task_scanner)
