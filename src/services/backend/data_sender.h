#pragma once

#include "accounts_backend.h"
#include "event_log_backend.h"
#include "fleet_backend.h"
#include "maintenance_backend.h"
#include "messaging_backend.h"
#include "places_backend.h"
#include "routes_backend.h"

// Every backend read and write of the program, one area interface per kind of data.
// Operations never throw because of the backend. A read answers with its outcome (ReadResult):
// the value, or why there is none (no answer, an error status, an unreadable body, no backend),
// never an empty value for a failure. A write that failed comes back as false, nullopt or a
// WriteResult that was not stored.
//
// Each operation has one default: forwarding to the delegate given at construction, or the
// neutral answer when there is none. A sender overrides what it does itself.
class DataSender : public EventLogBackend,
                   public PlacesBackend,
                   public RoutesBackend,
                   public AccountsBackend,
                   public MessagingBackend,
                   public FleetBackend,
                   public MaintenanceBackend
{
public:
    ~DataSender() override = default;

    DataSender(const DataSender &) = delete;
    DataSender &operator=(const DataSender &) = delete;

protected:
    explicit DataSender(DataSender *delegate)
        : EventLogBackend(delegate)
        , PlacesBackend(delegate)
        , RoutesBackend(delegate)
        , AccountsBackend(delegate)
        , MessagingBackend(delegate)
        , FleetBackend(delegate)
        , MaintenanceBackend(delegate)
    {
    }
};

// A sender that passes every operation it does not override to its delegate.
class ForwardingDataSender : public DataSender
{
protected:
    explicit ForwardingDataSender(DataSender &delegate)
        : DataSender(&delegate)
    {
    }
};

// A sender that answers every operation it does not override at once with the neutral result,
// without a request: for backends that keep only some of the data, and for test doubles.
class NeutralDataSender : public DataSender
{
protected:
    NeutralDataSender()
        : DataSender(nullptr)
    {
    }
};
