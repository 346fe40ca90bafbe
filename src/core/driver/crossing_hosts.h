#pragma once

class CrossingStepsHost;
class CrossingUndoHost;
class DriverActionHost;
class DriverSceneHost;

// What the crossing actions (the automatic crossings, the manual entries and exits, the queue
// arrival and the corrections) reach of the driver screen: its state, its busy flag and stamp,
// the steps after a crossing and its undo stack.
struct CrossingHosts
{
    DriverSceneHost &scene;
    DriverActionHost &actions;
    CrossingStepsHost &steps;
    CrossingUndoHost &undo;
};
