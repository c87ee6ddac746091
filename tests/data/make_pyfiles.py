# Writes the files of the readers' check against other programs (tests/numerics/
# other_programs_test.cpp) into tests/data/pyfiles (run once, in tests/data):
#   /usr/bin/python3 make_pyfiles.py
# NumPy's savetxt and pandas' to_csv write a table of values in their usual forms; Python's
# ElementTree writes the suite's matrix element (built with its own API, not copied from our
# writer) with and without the declaration, pretty-printed by ET.indent, in UTF-8 and ASCII.
import csv
import xml.etree.ElementTree as ET

import numpy as np
import pandas as pd

# Two rows of three values: ordinary, tiny, large, NaN and an infinity.
A = np.array([[1.5, -2.25e-3, 7.0], [1e300, np.nan, -np.inf]])

np.savetxt('pyfiles/np_default.txt', A)
np.savetxt('pyfiles/np_tab_header.txt', A, fmt='%g', delimiter='\t', header='x y z')
np.savetxt('pyfiles/np_crlf_footer.txt', A, fmt='%.17g', newline='\r\n', footer='end')
np.savetxt('pyfiles/np_cr.txt', A, fmt='%.6f', newline='\r')

num = pd.DataFrame({'a': [1.5, np.nan], 'b': [-2.0, 3e-5]}, index=['r1', 'r2'])
num.to_csv('pyfiles/pd_index.csv')
num.to_csv('pyfiles/pd_crlf_quoted.csv', lineterminator='\r\n', quoting=csv.QUOTE_NONNUMERIC)
num.to_csv('pyfiles/pd_semicolon.csv', sep=';', index=False)
num.to_csv('pyfiles/pd_nanrep.csv', na_rep='NaN', index=False)

# The suite's matrix element: two columns, two rows, cells by column and row index.
def matrix(declared, encoding, pretty, name):
    root = ET.Element('matrix', {'sig': 'KYTLibSet', 'vers': '1.0', 'id': 'M\u00e9'})
    ET.SubElement(root, 'numcols').text = '2'
    ET.SubElement(root, 'numrows').text = '2'
    for (c, r, v) in [(1, 1, '1.5'), (2, 1, '-2.25e-3'), (1, 2, '1e300'), (2, 2, '-7')]:
        ET.SubElement(root, 'cell', {'ix': str(c), 'iy': str(r)}).text = v
    if pretty:
        ET.indent(root)
    ET.ElementTree(root).write('pyfiles/' + name, encoding=encoding, xml_declaration=declared)

matrix(True, 'utf-8', True, 'et_matrix_utf8_pretty.xml')
matrix(True, 'us-ascii', False, 'et_matrix_ascii.xml')
matrix(False, 'utf-8', False, 'et_matrix_bare.xml')
matrix(True, 'utf-8', False, 'et_matrix_utf8.xml')
