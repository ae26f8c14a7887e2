#pragma once

// Puts every test process (and the programs it starts) into the same
// environment: offscreen windows, a settings key of the build tree's own,
// UTF-8. Called first thing by the test mains.
void setUpTestEnvironment();
