#pragma once

// Sizes the window by the screen's resolution at its exact factor (150 % at 144 dots per inch, not
// rounded to 200 %), so that pixels = twips x dots per inch / 1440. Called before the application
// object is created.
void FollowScreenResolution();
