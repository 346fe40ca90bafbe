trabbet_add_test(tst_geofence_map SOURCES tst_geofence_map.cpp)
trabbet_add_test(tst_geofence_engine SOURCES tst_geofence_engine.cpp)
trabbet_add_test(tst_crossing_log SOURCES tst_crossing_log.cpp)
trabbet_add_test(tst_geofence_arrival SOURCES tst_geofence_arrival.cpp)
trabbet_add_test(tst_geofence_exit SOURCES tst_geofence_exit.cpp)
trabbet_add_test(tst_place_resolver SOURCES tst_place_resolver.cpp)
trabbet_add_test(tst_shift_close SOURCES tst_shift_close.cpp)
trabbet_add_test(tst_gate_actions_controller SOURCES tst_gate_actions_controller.cpp)
trabbet_add_test(tst_geofence_tracks SOURCES tst_geofence_tracks.cpp)
trabbet_add_test(tst_geofence_status_text SOURCES tst_geofence_status_text.cpp ../l10n/pack_folder.cpp)
trabbet_add_test(tst_geofence_backend SOURCES tst_geofence_backend.cpp POSTGRES)

# The built program against the local backend; it replays a drive at real speed (about a minute).
trabbet_add_test(tst_replay_program SOURCES tst_replay_program.cpp POSTGRES PROGRAM)
