# AUTOMOC runs moc on every header that declares a QObject, with the target's include folders.
# moc follows each #include it can resolve, and through the Qt headers that takes over a second
# of processor time a header, against a few hundredths for the project's own: about a tenth of
# the release build. moc knows Qt's macros by name and needs no library header, so the targets'
# moc is a wrapper that passes it the project's include folders only. What that leaves out is
# the includes a Qt header asks for in the moc output of its users (Q_MOC_INCLUDE, for a type
# it declares only by name): such a type must be complete in the project's header that uses it
# in a signal or slot, and the build fails where it is not.
get_target_property(TRABBET_LIBRARY_MOC Qt6::moc LOCATION)
set(trabbet_moc ${CMAKE_BINARY_DIR}/moc-project-includes)
configure_file(${CMAKE_CURRENT_LIST_DIR}/moc-project-includes.in ${trabbet_moc} @ONLY
    FILE_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE
                     WORLD_READ WORLD_EXECUTE)
get_target_property(moc_configurations Qt6::moc IMPORTED_CONFIGURATIONS)
foreach(configuration IN LISTS moc_configurations)
    set_target_properties(Qt6::moc PROPERTIES IMPORTED_LOCATION_${configuration} ${trabbet_moc})
endforeach()
set_target_properties(Qt6::moc PROPERTIES IMPORTED_LOCATION ${trabbet_moc})
