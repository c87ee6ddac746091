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

# The same element of an integer matrix, with a comment ElementTree writes among the cells (all
# on one line and pretty-printed); then by hand from the one-line file: the attributes in single
# quotes and a cell's number in a CDATA section.
def intmatrix(pretty, name):
    root = ET.Element('matrix', {'sig': 'KYTLibSet', 'vers': '1.0', 'id': 'K\u20ac'})
    ET.SubElement(root, 'numcols').text = '2'
    ET.SubElement(root, 'numrows').text = '2'
    root.append(ET.Comment(' cells by column and row '))
    for (c, r, v) in [(1, 1, '3'), (2, 1, '-2147483648'), (1, 2, '2147483647'), (2, 2, '-7')]:
        ET.SubElement(root, 'cell', {'ix': str(c), 'iy': str(r)}).text = v
    if pretty:
        ET.indent(root)
    ET.ElementTree(root).write('pyfiles/' + name, encoding='utf-8', xml_declaration=True)


intmatrix(False, 'et_intmatrix_utf8.xml')
intmatrix(True, 'et_intmatrix_utf8_pretty.xml')
with open('pyfiles/et_intmatrix_utf8.xml', encoding='utf-8') as f:
    text = f.read()
text = text.replace('"', "'").replace('>-7<', '><![CDATA[-7]]><')
with open('pyfiles/et_intmatrix_quoted_cdata.xml', 'w', encoding='utf-8') as f:
    f.write(text)

# Every other XML format of the suite, each as ElementTree writes it (built with its own API from
# the element names of the format) in ten forms:
#   et_<name>_utf8.xml    UTF-8 with the declaration, all on one line (ElementTree's default)
#   et_<name>_ascii.xml   US-ASCII with the declaration: other characters as &#...; references
#   et_<name>_bare.xml    no declaration (US-ASCII, so that the code page reads the same text)
#   et_<name>_pretty.xml  UTF-8, pretty-printed by ET.indent
#   et_<name>_hand.xml    the one-line file edited by hand where ElementTree cannot write so:
#                         attributes in single quotes with blanks around '=', one text in CDATA
#   et_<name>_bom.xml     the UTF-8 file behind a byte order mark (as Windows editors save it)
#   et_<name>_crlf.xml    the pretty-printed file with CR LF line ends
#   et_<name>_cr.xml      the pretty-printed file with CR line ends
#   et_<name>_reordered.xml  the one-line file with the attributes of every tag in reverse order
#   et_<name>_latin1.xml  Latin-1 with the declaration as Python names it (encoding='latin-1')
# Every root holds a comment between its first elements. Numbers take the spellings nan, inf,
# -inf and Infinity where the format holds Doubles. et_<name>_empty.xml: the one-line file with
# some texts empty, which ElementTree writes as empty elements (<comment />).
import copy
import re


def forms(name, root, cdata=None):
    """Writes the ten forms of root; cdata is a text of one element that the hand-edited form
    puts in a CDATA section (as ElementTree escaped it, and as it stands in the section), None
    for a format without texts."""
    def write(tree_root, encoding, declared, file):
        ET.ElementTree(tree_root).write('pyfiles/' + file, encoding=encoding,
                                        xml_declaration=declared)

    write(root, 'utf-8', True, 'et_%s_utf8.xml' % name)
    write(root, 'us-ascii', True, 'et_%s_ascii.xml' % name)
    write(root, 'us-ascii', False, 'et_%s_bare.xml' % name)
    write(root, 'latin-1', True, 'et_%s_latin1.xml' % name)
    pretty = copy.deepcopy(root)
    ET.indent(pretty)
    write(pretty, 'utf-8', True, 'et_%s_pretty.xml' % name)
    with open('pyfiles/et_%s_utf8.xml' % name, 'rb') as f:
        utf8 = f.read()
    with open('pyfiles/et_%s_bom.xml' % name, 'wb') as f:
        f.write(b'\xef\xbb\xbf' + utf8)
    with open('pyfiles/et_%s_pretty.xml' % name, 'rb') as f:
        pretty_bytes = f.read()
    for (form, end) in [('crlf', b'\r\n'), ('cr', b'\r')]:
        with open('pyfiles/et_%s_%s.xml' % (name, form), 'wb') as f:
            f.write(pretty_bytes.replace(b'\n', end))
    text = utf8.decode('utf-8')

    def reversed_attributes(m):
        attributes = re.findall(r' [A-Za-z_]+="[^"]*"', m.group(2))
        return '<' + m.group(1) + ''.join(reversed(attributes)) + m.group(3)

    with open('pyfiles/et_%s_reordered.xml' % name, 'w', encoding='utf-8', newline='') as f:
        f.write(re.sub(r'<([A-Za-z_]+)((?: [A-Za-z_]+="[^"]*")+)( ?/?>)', reversed_attributes,
                       text))
    text = re.sub(r' ([A-Za-z_]+)="([^"]*)"', r" \1 = '\2'", text)
    if cdata:
        escaped, raw = cdata
        assert text.count('>%s<' % escaped) == 1, name
        text = text.replace('>%s<' % escaped, '><![CDATA[%s]]><' % raw)
    with open('pyfiles/et_%s_hand.xml' % name, 'w', encoding='utf-8', newline='') as f:
        f.write(text)


def emptied(name, root, paths):
    """Writes et_<name>_empty.xml: root on one line with the texts of the elements at the
    ElementTree paths emptied, which ElementTree writes as empty elements (<comment />)."""
    copy_root = copy.deepcopy(root)
    for path in paths:
        found = copy_root.findall(path)
        assert found, (name, path)
        for e in found:
            e.text = ''
    ET.ElementTree(copy_root).write('pyfiles/et_%s_empty.xml' % name, encoding='utf-8',
                                    xml_declaration=True)


def root_of(tag, data_id, **extra):
    root = ET.Element(tag, {'sig': 'KYTLibSet', 'vers': '1.0', 'id': data_id, **extra})
    return root


def text_child(parent, tag, text, attrs=None):
    e = ET.SubElement(parent, tag, attrs or {})
    e.text = text
    return e


# String table: two columns (and the row names in column 0), two rows.
root = root_of('strarray', 'S\u00e9')
text_child(root, 'numcols', '2')
root.append(ET.Comment(' cells by column and row '))
text_child(root, 'numrows', '2')
for (c, r, v) in [(0, 1, 'first'), (1, 1, 'Gr\u00fc\u00dfe \u20ac'), (2, 1, 'x < y & z'),
                  (1, 2, 'a "quoted" text'), (2, 2, '  blanks  ')]:
    text_child(root, 'cell', v, {'c': str(c), 'r': str(r)})
forms('strarray', root, ('x &lt; y &amp; z', 'x < y & z'))
emptied('strarray', root, ["cell[@c='2'][@r='2']"])

# Associative array: an entry per kind of value (the type attribute is the value's variant type:
# 3 Integer, 5 Double, 11 Boolean, 258 string).
root = root_of('assocarray', 'A\u00e9')
text_child(root, 'numentries', '7')
root.append(ET.Comment(' key, type and value '))
for (k, t, v) in [('n', 3, '-2147483648'), ('x', 5, '1.5'), ('nan', 5, 'nan'), ('inf', 5, 'inf'),
                  ('minf', 5, '-Infinity'), ('Gr\u00fc\u00dfe', 258, 'K\u00e4se & <Brot>'),
                  ('b', 11, 'True')]:
    text_child(root, 'assoc', v, {'key': k, 'type': str(t)})
forms('assocarray', root, ('K\u00e4se &amp; &lt;Brot&gt;', 'K\u00e4se & <Brot>'))
emptied('assocarray', root, ["assoc[@type='258']"])

# Text label.
root = root_of('custtextlbl', 'L\u00e9')
ET.SubElement(root, 'posxy', {'x': '100', 'y': '-12.5'})
root.append(ET.Comment(' position, caption, colours '))
text_child(root, 'caption', 'Gr\u00fc\u00dfe & <\u20ac>')
ET.SubElement(root, 'colors', {'brd': '$123456', 'bg': '$ABCDEF', 'shdw': '$00000F'})
ET.SubElement(root, 'shadowofs', {'dx': '-3', 'dy': '2'})
ET.SubElement(root, 'layer', {'val': '16'})
ET.SubElement(root, 'transparent', {'val': '1'})
ET.SubElement(root, 'visible', {'val': '0'})
ET.SubElement(root, 'alignment', {'horiz': 'taRightJustify', 'vert': 'vaTop'})
ET.SubElement(root, 'attachmode', {'val': 'tlamBoth'})
ET.SubElement(root, 'font', {'name': 'Sans', 'size': '12', 'color': '$0000FF',
                             'style': 'fsBold fsItalic'})
ET.SubElement(root, 'style', {'val': 'tlShadow'})
forms('textlabel', root, ('Gr\u00fc\u00dfe &amp; &lt;\u20ac&gt;', 'Gr\u00fc\u00dfe & <\u20ac>'))
emptied('textlabel', root, ['caption'])

# Matrices of three and four dimensions (the matrix element with one size element per
# dimension and a cell attribute per index).
root = root_of('matrix', 'D\u00e9')
text_child(root, 'numcols', '2')
text_child(root, 'numrows', '1')
root.append(ET.Comment(' cells by column, row and plane '))
text_child(root, 'numplanes', '2')
for (x, z, v) in [(1, 1, 'nan'), (2, 1, 'inf'), (1, 2, '-Infinity'), (2, 2, '1.5e-300')]:
    text_child(root, 'cell', v, {'ix': str(x), 'iy': '1', 'iz': str(z)})
forms('mat3d', root, ('1.5e-300', '1.5e-300'))

root = root_of('matrix', 'F\u00e9')
text_child(root, 'numcols', '1')
text_child(root, 'numrows', '1')
text_child(root, 'numplanes', '2')
root.append(ET.Comment(' cells by column, row, plane and time slot '))
text_child(root, 'numtimeslots', '2')
for (l, t, v) in [(1, 1, '-inf'), (2, 1, 'NaN'), (1, 2, '2.5'), (2, 2, '-1e300')]:
    text_child(root, 'cell', v, {'ix': '1', 'iy': '1', 'il': str(l), 'it': str(t)})
forms('mat4d', root, ('-1e300', '-1e300'))

# Kohonen map: two by one cells of two weights.
root = root_of('kohonen', 'K\u00e9')
text_child(root, 'sizex', '2')
text_child(root, 'sizey', '1')
text_child(root, 'comment', 'Gr\u00fc\u00dfe & <co>')
root.append(ET.Comment(' parameters, then the cells '))
text_child(root, 'nrinsens', '2')
text_child(root, 'maxneighb', '1')
text_child(root, 'maxsteps', '10')
text_child(root, 'maxalpha', '0.5')
text_child(root, 'currentstep', '3')
text_child(root, 'cyclic', 'TRUE')
text_child(root, 'cell', '-0.5 1.25', {'ix': '1', 'iy': '1'})
text_child(root, 'cell', 'inf -Infinity', {'ix': '2', 'iy': '1'})
ET.SubElement(root, 'meanstddev', {'iw': '1', 'mean': '12.5', 'stddev': '3.25'})
ET.SubElement(root, 'meanstddev', {'iw': '2', 'mean': '-1', 'stddev': '2'})
forms('kohonen', root, ('-0.5 1.25', '-0.5 1.25'))
emptied('kohonen', root, ['comment'])


# Data table: two columns, two rows; the second column nominal with two identifiers.
def datatable(data_id):
    root = root_of('datatable', data_id)
    text_child(root, 'comment', 'Gr\u00fc\u00dfe & <co>')
    ET.SubElement(root, 'size', {'columns': '2', 'rows': '2'})
    root.append(ET.Comment(' names, attributes, cells '))
    for (group, child, texts) in [('colnames', 'col', ['Temp \u00b0C', 'kind']),
                                  ('rownames', 'row', ['r<1>', 'r2']),
                                  ('colattrib', 'col', ['1', '-2']),
                                  ('rowattrib', 'row', ['0', '7'])]:
        g = ET.SubElement(root, group)
        for i, t in enumerate(texts, 1):
            text_child(g, child, t, {'ix': str(i)})
    cells = ET.SubElement(root, 'datacells')
    for (c, r, v, s) in [(1, 1, '1.5', None), (1, 2, '-2.5e-3', '32'), (2, 1, 'inf', None),
                         (2, 2, '1', None)]:
        text_child(cells, 'cell', v, {'c': str(c), 'r': str(r), **({'s': s} if s else {})})
    ET.SubElement(root, 'vardef', {'col': '1', 'type': '3'})
    v = ET.SubElement(root, 'vardef', {'col': '2', 'type': '1'})
    text_child(v, 'idf', 'one & only', {'ix': '1'})
    text_child(v, 'idf', '\u00e9t\u00e9', {'ix': '2'})
    return root


forms('datatable', datatable('T\u00e9'), ('-2.5e-3', '-2.5e-3'))
emptied('datatable', datatable('T\u00e9'), ['comment', "colnames/col[@ix='2']"])

# Memory-based learner's model: its settings and the data table of the model.
root = ET.Element('membasedlearner', {'sig': 'KYTLibSet', 'vers': '1.001', 'id': 'M\u00e9'})
root.append(ET.Comment(' settings, then the model data '))
text_child(root, 'comment', 'Gr\u00fc\u00dfe & <co>')
text_child(root, 'modelname', 'model \u20ac')
text_child(root, 'numnnb', '5')
text_child(root, 'distmode', 'manhattan')
text_child(root, 'scaling', 'standardized')
text_child(root, 'locmodel', 'weighted average')
ET.SubElement(root, 'modeldata').append(datatable('MBLModel'))
forms('membl', root, ('model \u20ac', 'model \u20ac'))
emptied('membl', root, ['comment', 'modelname'])

# Map landmarks: one with every attribute, one with the position only (the rest as a new
# landmark has it). The time is 2024-02-29 13:45:30, 45351.57326388889 days after 1899-12-30.
root = root_of('gmlandmarks', 'G\u00e9')
ET.SubElement(root, 'landmark', {
    'lat': '47.375', 'long': '8.5', 'alti': 'nan', 'class': '7', 'usertag': '-2147483648',
    'colorfg': '00FF0000', 'colorbg': '000000FF', 'size': '12', 'transp': 'TRUE', 'dir': '45',
    'leng': '30', 'element': 'Circle', 'id': 'Z\u00fcrich', 'date': '2024-02-29 13:45:30',
    'captext': 'Gr\u00fc\u00dfe & <co>', 'capsize': '10', 'capfnm': 'Sans',
    'capfgcol': '00000000', 'capbgcol': '00FFFFFF', 'captransp': 'FALSE', 'capdir': '90',
    'capdx': '-3', 'capdy': '4', 'caphal': '2', 'capval': '1', 'capfst': '1010'})
root.append(ET.Comment(' one landmark per element '))
ET.SubElement(root, 'landmark', {'lat': '-inf', 'long': 'Infinity', 'alti': '-12.5'})
forms('landmarks', root)

# Symbol repository: one symbol with every attribute, one with its kind and name only.
root = root_of('lmsymbols', 'R\u00e9')
ET.SubElement(root, 'symbol', {
    'element': 'Triangle', 'name': 'Gr\u00fc\u00dfe & <co>', 'category': '3',
    'colorfg': '0000FF00', 'colorbg': '00FF00FF', 'size': '9', 'transp': 'TRUE', 'dir': '180',
    'leng': '20'})
root.append(ET.Comment(' one symbol per element '))
ET.SubElement(root, 'symbol', {'element': 'Plus', 'name': 'b'})
forms('symbols', root)

# Map calibration: corners, resolution, UTM zone, ellipsoid, two graticule lines and a quad.
root = root_of('geomap', 'C\u00e9', model='utm', map='karte.jpg',
               caption='Gr\u00fc\u00dfe & <co>')
text_child(root, 'corners', '[47.5,8.25] [47.5,9.75] [46.25,9.75] [46.25,8.25] ')
root.append(ET.Comment(' the calibration of the image '))
text_child(root, 'resolution', 'Infinity')
text_child(root, 'utmzone', '32')
text_child(root, 'utmsouth', 'TRUE')
text_child(root, 'ellipsoid', 'gelWGS72')
text_child(root, 'calline', '[10,20] [30,40] [50,60] ',
           {'type': 'meridian', 'value': '8.5', 'npoints': '3'})
text_child(root, 'calline', '[1,2] [3,4] [5,-6] ',
           {'type': 'parallel', 'value': '-inf', 'npoints': '3'})
text_child(root, 'calquads', '[47.5,8.25,100,200] ', {'npoints': '1'})
forms('calibration', root, ('gelWGS72', 'gelWGS72'))

# Report list: two columns with names, formats and check modes, the common header, three cells
# (column 0 holds the row's name) and a comment.
root = root_of('replist', 'P\u00e9')
text_child(root, 'numcols', '2')
text_child(root, 'numrows', '2')
root.append(ET.Comment(' columns, then the cells '))
for (ix, name, fmt) in [(1, 'Name', '[s][120]'), (2, 'Gr\u00f6\u00dfe \u20ac', '[s][80]')]:
    text_child(root, 'colname', name, {'ix': str(ix)})
    text_child(root, 'columnformat', fmt, {'ix': str(ix)})
    text_child(root, 'checkedcolumn', '0', {'ix': str(ix)})
text_child(root, 'commonheader', 'Gr\u00fc\u00dfe & <co>')
for (c, r, v) in [(0, 1, 'row1'), (1, 1, 'a < b'), (2, 2, '\u20ac 5')]:
    text_child(root, 'cell', v, {'ix': str(c), 'iy': str(r)})
text_child(root, 'comment', 'K\u00e4se')
forms('replist', root, ('a &lt; b', 'a < b'))
emptied('replist', root, ['commonheader', 'comment'])
