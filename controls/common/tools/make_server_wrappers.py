#!/usr/bin/env python3
"""Writes the client's wrappers of the core's automation methods.

The client offers one wrapper for each method name in
server_method_names.txt. The wrappers the controls call, and those with
steps of their own, are written by hand (server_wrappers*.cpp); this script
writes the rest from the types the core's type library BaseType gives each
method: BaseType is made from pl/core/intrinsic_descriptors.inc and the host
services of pl/automation/base_type_library.cpp, so both are read here.

Output (committed; run again when the names, the descriptors or the hand
wrappers change):
  ../server_wrappers_generated.h    declarations, included in the class
  ../server_wrappers_generated.cpp  the typed wrappers
  ../server_method_table.inc        every method by name with its type
                                    codes, for calls by name; a method
                                    BaseType does not carry is untyped

Usage: make_server_wrappers.py [--check]   (--check: fail when the committed
output differs from what would be written)
"""
import os
import re
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
COMMON = os.path.dirname(HERE)
ROOT = os.path.dirname(os.path.dirname(COMMON))

# Descriptor argument codes: client code, C++ parameter type.
ARG = {
    'Bool': (1, 'BOOL'), 'Char': (2, 'int16_t'), 'Int': (3, 'int32_t'), 'Real': (4, 'double'),
    'Str': (5, 'const char*'), 'BoolRef': (7, 'VARIANT_BOOL*'), 'CharRef': (8, 'SHORT*'),
    'IntRef': (9, 'int32_t*'), 'RealRef': (10, 'double*'), 'StrRef': (11, 'char*'),
}
# Result codes and C++ result types with their empty values.
RES = {
    'None': (0, 'void', None), 'Bool': (1, 'BOOL', '0'), 'Char': (2, 'int32_t', '0'),
    'Int': (3, 'int32_t', '0'), 'Real': (4, 'double', '0.0'), 'Str': (5, 'std::string', None),
}
# Host-service VARIANT types: (in code, in type), (out code, out type), result.
HOST_IN = {'VT_I4': (3, 'int32_t'), 'VT_BSTR': (5, 'const char*'), 'VT_PTR': (103, 'void*'),
           'VT_DISPATCH': (102, 'IDispatch*')}
HOST_OUT = {'VT_I4': (9, 'int32_t*')}
HOST_RES = {'VT_VOID': (0, 'void', None), 'VT_I4': (3, 'int32_t', '0'), 'VT_PTR': (103, 'void*', 'nullptr'),
            'VT_DISPATCH': (102, 'IDispatch*', 'nullptr')}


def read_descriptors():
    methods = {}
    text = open(os.path.join(ROOT, 'pl/core/intrinsic_descriptors.inc')).read()
    for m in re.finditer(r'^PL_INTRINSIC\(\s*(-?\d+),\s*(\w+),\s*(\w+)((?:,\s*\w+)*)\)', text, re.M):
        number, name, result, rest = int(m.group(1)), m.group(2), m.group(3), m.group(4)
        codes = [c.strip() for c in rest.split(',') if c.strip()]
        args = []
        for i, c in enumerate(codes):
            # The capacity before a by-reference string is the server's.
            if c == 'Int' and i + 1 < len(codes) and codes[i + 1] == 'StrRef':
                continue
            if c not in ARG:
                raise SystemExit('unknown argument code %s of %s' % (c, name))
            args.append(ARG[c])
        if result not in RES:
            raise SystemExit('unknown result code %s of %s' % (result, name))
        methods.setdefault(name.lower(), (number, name, args, RES[result]))
    return methods


def read_host_services(methods):
    text = open(os.path.join(ROOT, 'pl/automation/base_type_library.cpp')).read()
    for m in re.finditer(r'\{(\d+), "(\w+)", (VT_\w+), 0, \{([^}]*)\}\}', text):
        number, name, result, params = int(m.group(1)), m.group(2), m.group(3), m.group(4)
        args = []
        for p in re.finditer(r'(In|Out)\((VT_\w+)\)', params):
            table = HOST_IN if p.group(1) == 'In' else HOST_OUT
            args.append(table[p.group(2)])
        methods.setdefault(name.lower(), (number, name, args, HOST_RES[result]))


def hand_written():
    names = set()
    for f in os.listdir(COMMON):
        if f.endswith('.cpp') and not f.startswith('server_wrappers_generated'):
            names.update(re.findall(r'CVOKADispatch::(\w+)\(', open(os.path.join(COMMON, f)).read()))
    return names


def code_string(args):
    return ''.join('\\x%02x' % code for code, _ in args)


def main():
    check = '--check' in sys.argv[1:]
    names = [l.strip() for l in open(os.path.join(HERE, 'server_method_names.txt')) if l.strip()]
    if len(set(n.lower() for n in names)) != len(names):
        raise SystemExit('a method name is listed twice')
    methods = read_descriptors()
    read_host_services(methods)
    hand = hand_written()

    decls, defs, rows = [], [], []
    for index, name in enumerate(names):
        found = methods.get(name.lower())
        if found is None:
            rows.append('SERVER_METHOD_UNTYPED(%s)' % name)
            continue
        number, _, args, (rcode, rtype, empty) = found
        rows.append('SERVER_METHOD(%s, %d, %d, %d, "%s")' % (name, number, rcode, len(args), code_string(args)))
        if name in hand:
            continue
        params = ', '.join('%s a%d' % (t, i) for i, (_, t) in enumerate(args))
        decls.append('  %s %s(%s);' % (rtype, name, params))
        # The wrapper shares the cache slot of its row with calls by name.
        body = ['%s CVOKADispatch::%s(%s) {' % (rtype, name, params),
                '  int* slot = voka_controls::ServerMethodSlot(%d);' % index]
        call_args = ''.join(', a%d' % i for i in range(len(args)))
        target = 'nullptr'
        if rtype != 'void':
            body.append('  %s result%s;' % (rtype, '' if empty is None else '{%s}' % empty))
            target = '&result'
        body.append('  InvokeServerMethod(GetServerDispID(slot, "%s"), %d, %s, %d, "%s"%s);' %
                    (name, rcode, target, len(args), code_string(args), call_args))
        if rtype != 'void':
            body.append('  return result;')
        body.append('}')
        defs.append('\n'.join(body))

    header = ('// Written by controls/common/tools/make_server_wrappers.py; do not edit.\n'
              '// The wrappers of the core\'s methods that no control calls, typed as\n'
              '// BaseType types them; included in the body of CVOKADispatch.\n' + '\n'.join(decls) + '\n')
    source = ('// Written by controls/common/tools/make_server_wrappers.py; do not edit.\n'
              '// Each wrapper looks its method up once per module and calls it with\n'
              '// the argument codes of its BaseType entry.\n'
              '#include "controls/common/server_method_table.h"\n'
              '#include "controls/common/vokadispatch.h"\n\n' + '\n\n'.join(defs) + '\n')
    table = ('// Written by controls/common/tools/make_server_wrappers.py; do not edit.\n'
             '// Every method of the client by name: SERVER_METHOD(name, number, result\n'
             '// code, argument count, argument codes) as BaseType types it, or\n'
             '// SERVER_METHOD_UNTYPED(name) for one the core does not carry.\n' + '\n'.join(rows) + '\n')
    outputs = {'server_wrappers_generated.h': header, 'server_wrappers_generated.cpp': source,
               'server_method_table.inc': table}
    stale = []
    for f, content in outputs.items():
        path = os.path.join(COMMON, f)
        old = open(path).read() if os.path.exists(path) else None
        if old != content:
            stale.append(f)
            if not check:
                open(path, 'w').write(content)
    if check and stale:
        raise SystemExit('out of date: ' + ', '.join(stale))
    typed = sum(1 for r in rows if r.startswith('SERVER_METHOD('))
    print('%d methods: %d typed (%d written here), %d untyped' % (len(rows), typed, len(defs), len(rows) - typed))


if __name__ == '__main__':
    main()
