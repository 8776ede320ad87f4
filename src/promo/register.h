// The promotion feed's component.
#pragma once

void registerPromoComponents();
