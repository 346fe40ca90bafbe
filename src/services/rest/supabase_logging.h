#pragma once

#include <QLoggingCategory>

// Requests to the hosted database service; lines carry the "[Supabase] " tag.
Q_DECLARE_LOGGING_CATEGORY(lcSupabase)
