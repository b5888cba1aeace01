// A file of the converter that would link the decoder's libraries.
#include "platform/audio/audio_decoder.h"
