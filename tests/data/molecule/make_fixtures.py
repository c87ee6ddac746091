# Makes the molfile and SD fixtures of tests/molecule once (CI never runs this):
#   /usr/bin/python3 make_fixtures.py     (RDKit 2022.09.3, Open Babel 3.1.1)
# and prints, for each file, the atoms (atomic number, formal charge) and bonds (first,
# second, type as written) that RDKit reads from it with sanitize=False, removeHs=False.
import subprocess
from rdkit import Chem
from rdkit.Chem import AllChem

MOLS = [
    ("charged", "[NH4+].CC(=O)[O-]"),
    ("isotopes", "[13CH3]C(=O)O[2H]"),
    ("pyridine", "c1ccncc1"),
    ("chain63", "C" * 63),
    ("chain64", "C" * 64),
]


def rdkit_file(name, smiles):
    m = Chem.MolFromSmiles(smiles)
    AllChem.Compute2DCoords(m)
    m.SetProp("_Name", name)
    # kekulize=False keeps aromatic bonds as type 4
    open(f"rdkit_{name}.mol", "w").write(Chem.MolToMolBlock(m, kekulize=False))


def obabel_file(name, smiles):
    out = subprocess.run(["obabel", f"-:{smiles} {name}", "-omol", "--gen2d"],
                         capture_output=True, text=True).stdout
    open(f"obabel_{name}.mol", "w").write(out)


def listing(path):
    m = Chem.MolFromMolFile(path, sanitize=False, removeHs=False)
    atoms = [(a.GetAtomicNum(), a.GetFormalCharge()) for a in m.GetAtoms()]
    bonds = []
    for b in m.GetBonds():
        t = {Chem.BondType.SINGLE: 1, Chem.BondType.DOUBLE: 2, Chem.BondType.TRIPLE: 3,
             Chem.BondType.AROMATIC: 4}[b.GetBondType()]
        bonds.append((b.GetBeginAtomIdx() + 1, b.GetEndAtomIdx() + 1, t))
    return atoms, bonds


for name, smi in MOLS:
    rdkit_file(name, smi)
    obabel_file(name, smi)

# One SD file of four records with data items; the third has no atoms.
w = Chem.SDWriter("rdkit_records.sdf")
for name, smi, props in [
    ("ethanol", "CCO", {"MELTP": "-114.1", "BOILP": "78.37", "CAS_RN": "64-17-5"}),
    ("benzene", "c1ccccc1", {"CASREGNR": "71-43-2", "DENSI": "0.8765", "NOTE": "aromatic"}),
    ("empty", "", {"MELTP": "1.0"}),
    ("water", "O", {"MELTP": "0", "CAS_RN": "7732-18-4"}),
]:
    m = Chem.MolFromSmiles(smi)
    AllChem.Compute2DCoords(m)
    m.SetProp("_Name", name)
    for k, v in props.items():
        m.SetProp(k, v)
    w.SetKekulize(False)
    w.write(m)
w.close()

for name, _ in MOLS:
    for tool in ("rdkit", "obabel"):
        path = f"{tool}_{name}.mol"
        print(path, *listing(path))
