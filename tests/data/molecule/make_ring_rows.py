# Prints the ring table of tests/molecule/cstruct_rings_test.cpp once (CI never runs this):
#   /usr/bin/python3 make_ring_rows.py   (RDKit 2022.09.3)
# atoms and bonds as RDKit lists them (aromatic bonds type 4), the cyclomatic number and the
# ring sizes of Chem.GetSSSR.
from rdkit import Chem
MOLS = [("propane","CCC"),("benzene","c1ccccc1"),("naphthalene","c1ccc2ccccc2c1"),
 ("norbornane","C1CC2CCC1C2"),("bicyclooctane","C1CC2CCC1CC2"),("cubane","C12C3C4C1C5C2C3C45"),
 ("spirodecane","C1CCC2(CC1)CCCC2"),("indane","C1Cc2ccccc2C1"),("adamantane","C1C2CC3CC1CC(C2)C3"),
 ("cyclopropylcyclohexane","C1CC1C1CCCCC1"),("toluene","Cc1ccccc1")]
BT={Chem.BondType.SINGLE:1,Chem.BondType.DOUBLE:2,Chem.BondType.TRIPLE:3,Chem.BondType.AROMATIC:4}
for name,smi in MOLS:
    m=Chem.MolFromSmiles(smi)
    atoms=[a.GetAtomicNum() for a in m.GetAtoms()]
    bonds=[(b.GetBeginAtomIdx()+1,b.GetEndAtomIdx()+1,BT[b.GetBondType()]) for b in m.GetBonds()]
    sssr=sorted(len(r) for r in Chem.GetSSSR(m))
    ri=sorted(len(r) for r in m.GetRingInfo().AtomRings())
    nr=m.GetNumBonds()-m.GetNumAtoms()+1
    print(f'{{"{name}", {{{", ".join(map(str,atoms))}}}, {{{", ".join("{%d, %d, %d}"%b for b in bonds)}}}, {nr}, {{{", ".join(map(str,sssr))}}}}},  // RingInfo {ri}')
