// How far the reader is through a script file, in whole percent: what the
// catalogue shows as a story's progress and what the share prompt waits for.
#pragma once

// Node `index` shown of `count`; a file that ends in a choice counts at most half.
int readingPercent(int index, int count, bool endsInChoice);
