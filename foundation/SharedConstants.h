#pragma once
// Names of the attributes the program reads from objects of a process display. Any source file may
// include this header; the texts never change.

// Name of a subdrawing object.
inline constexpr const char16_t ATTR_SAOBJECTNAME[] = u"SAObjectName";
// Type text of an object; the object-type flag is derived from it.
inline constexpr const char16_t ATTR_SAOBJECTTYPE[] = u"SAObjectType";
// Representation text; decides the object-type flag of a measurement symbol.
inline constexpr const char16_t ATTR_SAREPRESENTATION[] = u"SARepresentation";
// The object's OPC item id.
inline constexpr const char16_t ATTR_OPCITEMID[] = u"OPCItemID";
// Subdrawing variables whose mapping supplies the OPC item id when "OPCItemID" is empty, tried in this order.
inline constexpr const char16_t ATTR_TOPOLOGY_COLOR[] = u"Topology Color";
inline constexpr const char16_t ATTR_STATUS[] = u"Status";
inline constexpr const char16_t ATTR_POSITION[] = u"Position";
