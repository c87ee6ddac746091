# Makes the fixtures of charges and isotopes in property lines and of refused SD records once
# (CI never runs this):
#   /usr/bin/python3 make_property_fixtures.py     (RDKit 2022.09.3)
# and prints what RDKit reads from them: per molecule the formula (CalcMolFormula), the
# average weight (Descriptors.MolWt) and the atoms (atomic number, formal charge, isotope).
from rdkit import Chem
from rdkit.Chem import AllChem, Descriptors, rdMolDescriptors

# Charges and isotopes, which RDKit writes only in "M  CHG" and "M  ISO" lines.
PROPS = [
    ("sodium_acetate", "CC(=O)[O-].[Na+]"),
    ("zwitterion", "[NH3+]CC(=O)[O-]"),
    ("labelled", "[13CH3][18OH]"),
    ("ferricyanide", "[Fe-3](C#N)(C#N)(C#N)(C#N)(C#N)C#N"),
]


def show(m):
    atoms = [(a.GetAtomicNum(), a.GetFormalCharge(), a.GetIsotope()) for a in m.GetAtoms()]
    return rdMolDescriptors.CalcMolFormula(m), round(Descriptors.MolWt(m), 3), atoms


for name, smi in PROPS:
    m = Chem.MolFromSmiles(smi)
    AllChem.Compute2DCoords(m)
    m.SetProp("_Name", name)
    open(f"rdkit_{name}.mol", "w").write(Chem.MolToMolBlock(m))
    back = Chem.MolFromMolFile(f"rdkit_{name}.mol")
    print(f"rdkit_{name}.mol", *show(back))

# Three records: aspirin, cholesterol with its hydrogens (74 atoms, more than a table holds),
# and caffeine.
w = Chem.SDWriter("rdkit_refused.sdf")
for name, smi, hs in [
    ("aspirin", "CC(=O)Oc1ccccc1C(=O)O", False),
    ("cholesterol", "CC(C)CCCC(C)C1CCC2C1(CCC3C2CC=C4C3(CCC(C4)O)C)C", True),
    ("caffeine", "Cn1cnc2c1c(=O)n(C)c(=O)n2C", False),
]:
    m = Chem.MolFromSmiles(smi)
    if hs:
        m = Chem.AddHs(m)
    AllChem.Compute2DCoords(m)
    m.SetProp("_Name", name)
    m.SetProp("MELTP", "1.0")
    w.write(m)
w.close()
for m in Chem.SDMolSupplier("rdkit_refused.sdf", removeHs=False):
    print(m.GetProp("_Name"), m.GetNumAtoms(), *show(m)[:2])
