# Layers are enforced by the build: a record that includes a backend header must fail to compile.
add_library(layers_upward_include OBJECT EXCLUDE_FROM_ALL ${CMAKE_CURRENT_LIST_DIR}/upward_include.cpp)
target_link_libraries(layers_upward_include PRIVATE trabbet_records)
add_test(NAME layers_refuse_upward_include
    COMMAND ${CMAKE_COMMAND} --build ${CMAKE_BINARY_DIR} --target layers_upward_include)
set_tests_properties(layers_refuse_upward_include PROPERTIES
    PASS_REGULAR_EXPRESSION "services/backend/data_sender.h: No such file or directory")
