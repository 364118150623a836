#pragma once
// The synthesiser: the game's sounds are made from short recipes of tones, chirps and noise
// bursts shaped by envelopes, so no sound file ships with the game.
//
// A recipe file holds any number of clips:
//   {
//     "sampleRate": 44100,                      // optional, 8000..96000
//     "clips": {
//       "CharacterGrab": {
//         "gain": 1,                            // optional, 0..4, applied to the mix
//         "length": 0.2,                        // optional; else the end of the last layer
//         "layers": [ layer, ... ]              // at least one; they are mixed
//       }
//     }
//   }
// A layer is a tone or a noise burst:
//   {"type": "tone", "wave": "sine" | "square" | "triangle" | "saw",       // sine if not given
//    "frequency": 440 | "A4",                   // Hz or a note name (A4 = 440 Hz, "C#5", "Eb3")
//    "from": 300, "to": 900, "curve": "exp" | "linear",   // or a chirp over the duration
//    "harmonics": [1, 0.5, 0.25],               // strengths of the partials (default [1])
//    "vibrato": {"rate": 6, "depth": 0.5}}      // Hz, semitones
//   {"type": "noise", "color": "white" | "pink" | "brown",
//    "lowpass": 2000 | [6000, 800], "highpass": 300 | [from, to]}   // Hz, or a sweep
// and every layer has
//   "start": 0, "duration": 0.1 (required), "volume": 1 (0..1),
//   "envelope": {"attack": 0.005, "decay": 0, "sustain": 1, "release": 0.01, "curve": "linear" | "exp"},
//   "tremolo": {"rate": 30, "depth": 0.5},      // Hz, 0..1
//   "repeat": {"count": 3, "every": 0.08},      // sounds again, `every` seconds apart
//   "seed": 7                                   // noise only; default from the clip's name
// A clip may also be sequenced (music): a tempo in beats per minute and tracks of notes, each
// note one layer of its track's instrument (a layer without start, duration and frequency):
//   "tempo": 96,
//   "tracks": [{"instrument": {"type": "tone", "wave": "triangle", "envelope": {...}},
//               "step": 0.5,                    // beats per token, default 1
//               "notes": "C5 E5 G5 - | A5 . G5 -"}]   // "-" holds, "." rests, "|" is ignored
// A noise instrument plays "x". The clip then lasts the tracks' whole grid (and "layers" may add
// more sound to it). With "loopFade": seconds, whatever sounds past the clip's end is cross-faded
// into its beginning, so the clip loops without a seam: release tails ring on over the loop
// point, and a steady layer that lasts `loopFade` past the end joins its own beginning.
// A clip may last at most 30 s. The same recipe always gives the same samples. Comments are
// allowed. Anything malformed, unknown or out of range is a ContentError naming the file and
// the JSON pointer of the faulty value.

#include <filesystem>
#include <string>
#include <vector>

#include "platform/audio/AudioClip.h"

namespace Zelvo::Platform::Synth {

// Every clip of a recipe file, in the file's order.
std::vector<AudioClipRef> LoadFile(const std::filesystem::path& file);
// The same from JSON text; `label` names it in errors.
std::vector<AudioClipRef> LoadText(const std::string& text, const std::string& label);
// One clip from its recipe object (the value under "clips"/<name>).
AudioClipRef Make(const std::string& name, const Json& recipe, int sampleRate, LoadContext& context);

// The frequency of a note name ("A4" is 440 Hz); 0 when the text is not a note.
float NoteFrequency(std::string_view note);

}  // namespace Zelvo::Platform::Synth
