# Prints the substructure rows of tests/molecule/cstruct_rings_test.cpp once (CI never runs
# this):  /usr/bin/python3 make_substructure_rows.py   (RDKit 2022.09.3)
# the atoms and bonds of query and target as RDKit lists them and HasSubstructMatch.
from rdkit import Chem
BT={Chem.BondType.SINGLE:1,Chem.BondType.DOUBLE:2,Chem.BondType.TRIPLE:3,Chem.BondType.AROMATIC:4}
def lists(smi):
    m=Chem.MolFromSmiles(smi)
    a="{"+", ".join(str(x.GetAtomicNum()) for x in m.GetAtoms())+"}"
    b="{"+", ".join("{%d, %d, %d}"%(x.GetBeginAtomIdx()+1,x.GetEndAtomIdx()+1,BT[x.GetBondType()]) for x in m.GetBonds())+"}"
    return m,a,b
ROWS=[("c1ccccc1","Cc1ccccc1"),("CCCCC","CC1(C)CC1"),("C(CC)CC","C1CCC1.C"),("C1CCCCC1","CCCCCC"),
("CCCCCC","C1CCCCC1"),("c1ccccc1","C1CCCCC1"),("CC(=O)O","CC(=O)[O-].[Na+]"),("CCCCCCC","CCCCCC"),
("CCO","COC"),("CC(C)C","CC(C)(C)C"),("CC(C)(C)C","CC(C)C"),("C1CC1","C1C2C1C2"),("C1CCC1","C1C2C1C2"),
("CO.C","CO"),("CO.C","CCO"),("c1ccncc1","c1ccccc1"),("c1ccncc1","CN1CCCC1c1cccnc1"),
("c1ccc2ccccc2c1","c1ccccc1C"),("C1CCCCC1","CC1CCCCC1"),("OC(=O)c1ccccc1","CC(=O)Oc1ccccc1C(=O)O"),
("NC=O","CC(=O)N(C)C"),("C1CC2CCC1C2","C1CC2CCC1CC2"),("C12C3C4C1C5C2C3C45","C1CC2CCC1CC2"),
("ClC(Cl)Cl","ClC(Cl)(Cl)Cl"),("CC(C)(C)C","C1CCC1.C1CCC1.C")]
for q,t in ROWS:
    qm,qa,qb=lists(q); tm,ta,tb=lists(t)
    r=tm.HasSubstructMatch(qm)
    print(f'      {{"{q} in {t}", {qa}, {qb}, {ta}, {tb}, {"true" if r else "false"}}},')
