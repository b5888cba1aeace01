// Bars of six quavers read as three quarter beats, and when they are rather two dotted beats. A bar
// of 6/8 and one of 3/4 last the same six quavers, so a 6/8 group is often read as 3/4 at 1.5 times
// its dotted beat with every bar line right; what tells them apart is where in the bar the notes
// begin: 6/8 on its first and fourth quavers, 3/4 on its first, third and fifth. Or the path found
// its quavers, and a bar of three of them is one dotted beat.
#pragma once

#include <vector>

#include "viewer/analysis/beat_lead.h"

namespace sonarod::viewer {

// The two dotted beats of bars of three quarter beats (the first downbeat at beat `phase`): each
// bar's downbeat and the middle of its second beat. `dotted_phase` is set to the index of the first
// dotted beat that is a downbeat.
std::vector<int> two_dotted_beats_of_three(const std::vector<int>& beats, int phase, int& dotted_phase);

// Every third beat from beat `phase` (modulo 3): the dotted beats of beats that are their quavers.
std::vector<int> every_third_beat(const std::vector<int>& beats, int phase);

// Whether beats read in bars of three (with that bar choice's contrast) are the quavers of dotted
// beats, one a bar: a beat faster than a felt quarter beat is (the median gap at most 0.36 s, 167
// beats a minute) whose bars of three the harmony and the bass mark clearly.
bool quavers_of_dotted_beats(const std::vector<int>& beats, double bar_contrast);

// The onsets of all the rows half-way through the second beat of bars of three quarter beats (where
// 6/8 has its second beat) against their mean on the second and third beats; 0 without two bars.
double second_beat_middle_over_beats(const std::vector<float>& onsets, const std::vector<int>& beats, int phase);

// Whether a group moving together (no part of its own marks the fourth quaver) plays bars of three
// quarter beats as two dotted beats: its onsets half-way through the second beat are at least those
// on the second and third beats, and the lead's notes (lead_division on the same tempo) begin on
// dotted beats clearly more often than an even spread.
bool group_in_two_dotted_beats(const std::vector<float>& onsets, const std::vector<int>& beats, int phase,
                               const LeadDivision& lead);

}  // namespace sonarod::viewer
