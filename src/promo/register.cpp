// The promotion feed's component by its scene name.
#include "promo/register.h"

#include "platform/registry.h"
#include "promo/ReadXML.h"

void registerPromoComponents() { ComponentRegistry::get().add<ReadXML>("ReadXML"); }
