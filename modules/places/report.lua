-- The report's places entry point: the places of the report's lines alone,
-- without the names their findings may have meant (see places.observer), as
-- soon as they can be had.
require "places.observer" (false, false)
