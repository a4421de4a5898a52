-- The findings entry point: the places of the report's lines and the names
-- their findings may have meant (see places.observer), soon enough to show
-- them as a ghost is being edited.
require "places.observer" (false, true)
