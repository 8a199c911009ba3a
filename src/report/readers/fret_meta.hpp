// What only the experimenter knows about the FRET data, for the FLR part of
// the deposition file (--fret-meta FILE): the dyes on the labels, the Förster
// radii, the analysis and its calibration or lifetime parameters, the type
// of distance measured. Nothing of it is ever guessed: a value the FLR
// dictionary needs and the file lacks is an error.
//
// The file: one key a line, its values after it, separated by TABs (a value
// may hold blanks, e.g. a dye's full name); '#' starts a comment line.
//
//   dye                  NAME  [chromophore name]  [reactive probe name]
//   dye_smiles           NAME  SMILES
//   label                LABEL  NAME|-  [mutated] [modified]
//                        (a dye fixed on the label; "-": none fixed)
//   donor_acceptor       DONOR  ACCEPTOR
//                        (the dyes of a pair whose labels have none fixed,
//                        as stochastic labelling gives them: the donor on the
//                        first label the distance file lists, the acceptor
//                        on the second)
//   forster_radius       DONOR  ACCEPTOR  R0  REDUCED_R0     (dye names, Å)
//   analysis             intensity-based | lifetime-based
//   donor_only_fraction  F
//   chi_square_reduced   X                   (of the analysis' fit)
//   method_name          TEXT                (optional)
//   intensity-based:  phi_acceptor, alpha, gG_gR_ratio, gamma, delta, a_b
//                     (each KEY VALUE), optional alpha_sd, beta
//   lifetime-based:   lifetime_fit_model NAME [description], and one or more
//                     reference_lifetime SPECIES FRACTION LIFETIME_NS (the
//                     donor-only reference)
//   distance_type        R_mp | <R_DA> | <R_DA>_E   (R_mp)
//   measurement          single-molecule | ensemble (the dataset's type)
//   solvent_phase        liquid | vitrified | other (liquid)
//   peak_assignment      TEXT  (one distance per pair, as measured)
//   instrument, instrument_setting, experiment_condition, sample_condition
//                        TEXT  (details, optional)
//
// Documented with an example in README.md ("Deposition").
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace quorlance::report {

struct FretDye {
  std::string name;        // as the file names it (flr_probe_list.probe_id's name)
  std::string chromophore;  // empty: the name
  std::string reactive;    // reactive probe's name; empty: none given
  std::string smiles;
};

struct FretLabel {
  int number = 0;  // label number
  std::string dye;  // empty: none fixed
  bool mutated = false, modified = false;
};

struct ForsterRadius {
  std::string donor, acceptor;
  double r0 = 0.0, reduced_r0 = 0.0;
};

struct ReferenceLifetime {
  std::string species;
  double fraction = 0.0, lifetime = 0.0;  // lifetime in ns
};

struct FretMeta {
  std::string path;
  std::vector<FretDye> dyes;
  std::vector<FretLabel> labels;
  std::vector<ForsterRadius> radii;
  std::string default_donor, default_acceptor;  // donor_acceptor; empty: none
  bool lifetime = false;  // lifetime-based analysis (else intensity-based)
  double donor_only_fraction = 0.0, chi_square_reduced = 0.0;
  std::string method_name;
  // Intensity-based calibration.
  double phi_acceptor = 0.0, alpha = 0.0, gg_gr_ratio = 0.0, gamma = 0.0, delta = 0.0, a_b = 0.0;
  std::optional<double> alpha_sd, beta;
  // Lifetime-based.
  std::string fit_model, fit_model_description;
  std::vector<ReferenceLifetime> reference;
  std::string distance_type = "R_mp";
  std::string measurement;  // "single-molecule", "ensemble" or empty
  std::string solvent_phase = "liquid";
  std::string peak_assignment;
  std::string instrument, instrument_setting, experiment_condition, sample_condition;

  const FretDye* find_dye(const std::string& name) const;
  const FretLabel* find_label(int number) const;
  // The radius for this donor and acceptor, or null.
  const ForsterRadius* find_radius(const std::string& donor, const std::string& acceptor) const;

  // The dyes of a pair of labels: which one is the donor, and the radius.
  // Fixed dyes first, else donor_acceptor, the first label the donor where
  // either way has a radius. False when no radius fits.
  struct Roles {
    bool first_is_donor = true;
    std::string donor_dye, acceptor_dye;
    const ForsterRadius* radius = nullptr;
  };
  bool roles(int first, int second, Roles& out) const;
};

// Reads and checks a metadata file; throws InputError naming the file, the
// line and the key, or every required key that is missing.
FretMeta read_fret_meta(const std::string& path);

}  // namespace quorlance::report
