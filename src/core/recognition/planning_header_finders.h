#pragma once

#include <QString>
#include <QStringList>

#include <optional>

// Values of a transport order's header (the lines before its pickup section): the order
// references, the firm that issued the order and the order date.
class PlanningHeaderFinders
{
public:
    // A REFERENTIE or ORDER number anywhere in the header, else a REF number, else a PN
    // number; '' when there is none.
    [[nodiscard]] static QString findPlanningReference(const QStringList &header);
    // The ORDER REFERENTIE value in upper case, or ''.
    [[nodiscard]] static QString findOrderReferentie(const QStringList &header);
    // The first of the first eight lines that names a forwarder (SITRA ..., a BV firm) other
    // than the hauling firm itself, in its own case; '' when there is none.
    [[nodiscard]] static QString findForwarderIssuer(const QStringList &header);
    // The date of the first DATUM line that holds one.
    [[nodiscard]] static std::optional<QString> findHeaderOrderDate(const QStringList &header);
};
