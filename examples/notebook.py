# %% [markdown]
# # The worked example from arrays
#
# The HIV-1 protease dimer (PDB 1HPV): 10 labels, 3 of them at known positions
# on monomer A, 25 FRET distances. No file goes in: the network is typed here
# as plain Python, the ensemble comes back as numpy arrays, and the report
# says how well the network fixes every label.
#
# Runs as a script (`/usr/bin/python3 examples/notebook.py`, writes
# `protease_precision.png` in the current directory) or cell by cell in
# Jupyter or VS Code (the `# %%` lines start the cells).

# %%
import numpy as np

import quorlance

print("quorlance", quorlance.__version__)

# %% [markdown]
# ## The network
# Labels: number, known, fit and, for a known label, its x, y, z (Å).
# Pairs: label a, label b, distance and its uncertainty sigma (Å).

# %%
labels = [
    (4, 1, 1, 12.257, 41.029, 19.831),
    (19, 1, 1, -10.464, 37.089, 1.318),
    (35, 0, 1),
    (43, 1, 1, 6.614, 7.418, -17.941),
    (72, 0, 1),
    (104, 0, 1),
    (118, 0, 1),
    (129, 0, 1),
    (143, 0, 1),
    (169, 0, 1),
]
pairs = [
    (19, 4, 26.0, 2.0), (4, 35, 41.0, 1.6), (4, 72, 36.6, 1.7), (19, 72, 24.3, 2.4),
    (19, 118, 55.8, 1.8), (19, 143, 44.0, 1.5), (19, 169, 44.5, 1.4), (35, 104, 45.5, 1.6),
    (35, 118, 48.9, 1.6), (35, 143, 39.4, 1.9), (35, 169, 50.2, 1.5), (43, 104, 35.6, 1.8),
    (43, 129, 42.0, 1.7), (43, 143, 52.6, 1.4), (43, 169, 54.5, 1.6), (72, 104, 23.3, 2.7),
    (72, 143, 57.5, 1.5), (72, 169, 42.5, 1.7), (104, 118, 34.9, 1.9), (104, 129, 34.3, 1.9),
    (104, 143, 49.8, 1.5), (104, 169, 23.8, 2.4), (118, 169, 21.6, 2.7), (129, 143, 19.5, 2.8),
    (143, 169, 36.1, 1.8),
]

# As in the worked example's control file, with the fluctuation analysis, but 2000 models.
job = quorlance.Job(labels=labels, pairs=pairs, n_configs=2000, threshold=0.05, fluctuation=True, diffusion_steps=100)
print(job)
# The job appended the distances between known labels it was not given.
appended = job.pairs["appended"]
print("appended pairs:", list(zip(job.pairs["a"][appended].tolist(), job.pairs["b"][appended].tolist())))

# %% [markdown]
# ## The ensemble
# `xyz` is models x labels x 3, aligned on the fit labels as the program
# aligns them; `x`, `y`, `z` and `energy` are views of the run's tables.

# %%
done = []
ensemble = job.run(progress=lambda stage, i, n: done.append(i))
print(ensemble, "-", len(done), "models made")
xyz = ensemble.xyz
mean = xyz.mean(axis=0)
spread = np.sqrt(((xyz - mean) ** 2).sum(axis=-1).mean(axis=0))
for number, s in zip(ensemble.label_numbers, spread):
    print(f"label {number:4d}: rms spread {s:5.1f} A")

# %% [markdown]
# ## The report
# Is the ensemble right, how precise is each label, which hand is true?
# The tables are DataFrames when pandas is installed (dicts of arrays
# otherwise), with the columns of quorlance-report's TSV files.

# %%
report = quorlance.report(job, ensemble, cutoff=5.0)
print(report.verdict, "-", report.advice)
print(report.summary())
labels_table = report.labels
# Three known labels lie in one plane: they cannot tell the hand.
print("hand decidable from the known labels:", report.known_hand["decidable"])

# %% [markdown]
# ## Per-label precision
# The spread of each label within the first cluster, and the linearized
# precision the distances alone allow (labels sorted best determined first).

# %%
import matplotlib.pyplot as plt  # without a display, matplotlib draws off screen


def column(table, name):
    return np.asarray(table[name])


numbers = column(labels_table, "label")
spread_cluster = column(labels_table, "spread_cluster_A")
sigma_lin = column(labels_table, "sigma_lin_A")
known = column(labels_table, "known")
positions = np.arange(len(numbers))

fig, ax = plt.subplots(figsize=(7, 3.5))
ax.bar(positions - 0.2, spread_cluster, width=0.4, label="spread in the first cluster")
ax.bar(positions + 0.2, np.where(np.isfinite(sigma_lin), sigma_lin, np.nan), width=0.4,
       label="linearized precision")
ax.set_xticks(positions, [f"{n}{'*' if k else ''}" for n, k in zip(numbers, known)])
ax.set_xlabel("label (* known position)")
ax.set_ylabel("precision (Å)")
ax.set_title(f"HIV-1 protease, {ensemble.n_models} models: {report.verdict}")
ax.legend(frameon=False)
fig.tight_layout()
fig.savefig("protease_precision.png", dpi=150)
print("wrote protease_precision.png")
