#include "effects/cover_view.h"

#include "platform/ui/screen_panel.h"
#include "platform/core/world.h"

void CoverView::cover() { eng::place_root(object(), world().view()); }
