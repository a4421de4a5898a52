-- The places entry point: the places of the report's lines with the names
-- their findings may have meant, and the sections and names of every file
-- (see places.observer).
require "places.observer" (true, true)
