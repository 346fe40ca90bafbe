#pragma once

#include <QLoggingCategory>

// The driver work screen's state: its tag is "[Driver] ".
Q_DECLARE_LOGGING_CATEGORY(lcDriver)
