#pragma once

#include <QString>
#include <QStringList>
#include <QStringView>

// The one codec of local records kept as a single text of fields joined by "|" (a driver's
// shift and gate state). A text field may hold "|" itself, a place name the driver typed or a
// geocoder's address: it is written as "\|", and "\" as "\\", so that it cannot move the
// fields after it.
//
// Records stored before the escape still read as they were written: a backslash before any
// other character is kept as it is, and the parts beyond the record's last field are taken back
// into that field with their bars. (An old record whose earlier text held a bar stays shifted;
// nothing in it tells where the text ended.)
namespace BarJoinedFields {

[[nodiscard]] QString join(const QStringList &fields);
// The fields of a record; when fieldCount is given, at most that many.
[[nodiscard]] QStringList split(QStringView record, qsizetype fieldCount = -1);

} // namespace BarJoinedFields
