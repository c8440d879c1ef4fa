#pragma once

#include <QString>
#include <QStringView>

// Namespaces of the court's documents. The court's schemas declare their target namespaces under
// one base address; the generated documents must use exactly that base, so it is defined here and
// nowhere else.
namespace audesp::xml {

// The court's web host, the first part of every court namespace, unless the installation names
// another one (AUDESP.INI of the program folder, section PROGRAMA, key HOST_TRIBUNAL).
inline constexpr char kCourtHost[] = "http://www.tce.sp.gov.br";

// The base of every court namespace: the host followed by "/audesp/xml/". Read once per process,
// like the program's other process-wide values.
QString URI_BASE_AUDESP();

// The namespace of an area of the court ("generico", "conciliacoes" ...): the base followed by
// the area, kept exactly as given (a trailing blank included). An area that is itself an absolute
// URI (the XML Schema namespace) is returned unchanged.
QString courtNamespace(QStringView area);

inline constexpr char kXmlSchemaNamespace[] = "http://www.w3.org/2001/XMLSchema";
inline constexpr char kXmlSchemaInstanceNamespace[] = "http://www.w3.org/2001/XMLSchema-instance";

} // namespace audesp::xml
