/*
 * Stores the constructor's type number as the property under DISPID 2.
 */
#include "substitutes/display/DisplayDataObject.h"

CDisplayDataObject::CDisplayDataObject(long type) { AddStoredProperty(2, u"Type", COleVariant(type)); }
