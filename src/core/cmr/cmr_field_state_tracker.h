#pragma once

#include "cmr_field_id.h"

#include "core/models/cmr/cmr_document.h"

#include <QHash>
#include <QObject>

#include <initializer_list>

namespace CmrFieldSources {
Q_NAMESPACE

// Where the text of a box came from; the on-screen blank colours each box by it.
enum class CmrFieldSource {
    empty,
    // Filled by the program: a draft, the route, terminal times, a planning text or a photo.
    automatic,
    // Typed or dropped by the user.
    edited,
    // Box 6 or 18 while empty: waits for a photo of the terminal paper.
    needsOcr,
    // The planning and a photo disagree.
    mismatch,
};
Q_ENUM_NS(CmrFieldSource)

} // namespace CmrFieldSources

using CmrFieldSources::CmrFieldSource;

// The source of every box of the note a capture screen shows; a box it has not seen is empty.
// Box 16 (the carrier) comes from the firm's own data: the marks never change it.
class CmrFieldStateTracker
{
public:
    using Sources = QHash<CmrFieldId, CmrFieldSource>;

    [[nodiscard]] Sources sources() const { return m_sources; }
    [[nodiscard]] CmrFieldSource source(CmrFieldId field) const;

    // Every box afresh from its text.
    void seedFromDocument(const CmrDocument &document);
    // The boxes the user did not settle follow their text; an empty box 16 keeps its state.
    void refreshEmptyStates(const CmrDocument &document);

    void markAuto(std::initializer_list<CmrFieldId> fields);
    void markAuto(CmrFieldId field) { markAuto({field}); }
    void markEdited(CmrFieldId field);
    void markMismatch(CmrFieldId field);

private:
    [[nodiscard]] static CmrFieldSource fromText(const CmrDocument &document, CmrFieldId field);
    void mark(CmrFieldId field, CmrFieldSource source);

    Sources m_sources;
};
